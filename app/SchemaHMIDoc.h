#pragma once

#include "schema/SchemaDoc.h"

// An HMI schema: a schema for a PC-side station, stored in the same file format.
class CSchemaHMIDoc : public CSchemaDoc
{
public:
    bool IsHMI() const override { return true; }
};
