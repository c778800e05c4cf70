#pragma once

#include <cstdint>
#include <vector>

class CExecSchema;

// What a single-thread export sends: the compiled schema (its image is written for the version
// the controller reports), the lowest controller code version it needs, and the schema file that
// goes along when import is enabled.
struct CSingleThreadExportJob
{
    CExecSchema* m_execSchema = nullptr;
    uint16_t m_requiredCodeVersion = 0;
    bool m_enableImport = false;
    std::vector<uint8_t> m_schemaFile;
};
