#pragma once

#include "schema/Clipboard.h"

// The system clipboard with the custom format "SchemaDoc".
class CWxSchemaClipboard : public ISchemaClipboard
{
  public:
    bool SetSchemaData(const std::vector<uint8_t>& bytes) override;
    std::optional<std::vector<uint8_t>> GetSchemaData() override;
    bool HasSchemaData() override;
};
