#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// The custom clipboard format of schema objects: the selection-only archive.
inline constexpr const char* kSchemaClipboardFormat = "SchemaDoc";

class ISchemaClipboard
{
public:
    virtual ~ISchemaClipboard() = default;
    virtual bool SetSchemaData(const std::vector<uint8_t>& bytes) = 0;
    // Nothing when the clipboard holds no "SchemaDoc" data.
    virtual std::optional<std::vector<uint8_t>> GetSchemaData() = 0;
    virtual bool HasSchemaData() = 0;
};

// A clipboard held in memory: the headless programs' and the tests' stand-in, which can also hold
// "foreign" data (anything that is not schema data) to show how pasting refuses it.
class CMemorySchemaClipboard : public ISchemaClipboard
{
public:
    bool SetSchemaData(const std::vector<uint8_t>& bytes) override
    {
        m_data = bytes;
        return true;
    }
    std::optional<std::vector<uint8_t>> GetSchemaData() override { return m_data; }
    bool HasSchemaData() override { return m_data.has_value(); }
    void SetForeignData() { m_data.reset(); }

private:
    std::optional<std::vector<uint8_t>> m_data;
};
