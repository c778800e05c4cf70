#pragma once

#include "workspace/SchemaNodeItem.h"

// An HMI file: a schema that runs on the PC, which takes the master's place on a point-to-point
// network.
class CHMINodeItem : public CSchemaNodeItem
{
public:
    using CSchemaNodeItem::CSchemaNodeItem;
    NodeKind GetKind() const override { return NodeKind::HMI; }
    bool TakesPointToPointMaster() const override { return true; }
};
