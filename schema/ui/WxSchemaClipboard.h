#pragma once

#include "schema/Clipboard.h"

// The system clipboard with the custom format "SchemaDoc".
class CWxSchemaClipboard : public ISchemaClipboard
{
public:
    bool SetSchemaData(const std::vector<uint8_t>& bytes) override;
    std::optional<std::vector<uint8_t>> GetSchemaData() override;
    // Asked on every menu update: the answer is kept for a second, since asking the system
    // clipboard means a round trip to its owner.
    bool HasSchemaData() override;

private:
    long long m_checkedAt = -1;
    bool m_has = false;
};
