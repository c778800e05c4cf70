#pragma once

#include "platform/PrivateTempFolder.h"
#include "simulation/ExecSchema.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What an export sends: the compiled schema (or, for the OPC server, a definition file), the
// network files and the schema file for a later import. The networks are named by id, never by
// pointer: the workspace may change, or lose them, while the job waits in the queue.
struct SchemaExportJob
{
    std::unique_ptr<CExecSchema> m_schema;
    std::string m_definitionPath;
    bool m_hasNetworks = false;
    int m_requiredVersion = 0;
    bool m_enableImport = false;
    bool m_testPerformance = false;
    uint8_t m_handedOver = 0;
    std::string m_schemaFilePath;
    std::string m_pointToPointBroadcastPath;
    std::string m_pointToPointCriticalPath;
    std::string m_multiDropBroadcastPath;
    std::string m_multiDropCriticalPath;
    std::string m_pointToPointConfigPath;
    std::string m_multiDropConfigPath;
    std::optional<uint32_t> m_pointToPointNetworkId;
    std::optional<uint32_t> m_multiDropNetworkId;
    // Where the job's files live; they go with the job.
    CPrivateTempSubfolder m_files;
    // Told the export's result when it has ended (on the thread that ran it), so that whoever
    // prepared the job can take back what an export that did not happen must not leave behind.
    std::function<void(int result)> m_onEnded;
};

// What an import brings back: the schema file (message 7) and, from version 1.80 on, the
// controller's execution image (message 1).
struct SchemaImportResult
{
    bool m_withExecution = true;
    std::vector<uint8_t> m_schemaFile;
    std::vector<uint8_t> m_execution;
    int m_codeVersion = 0;
    int m_error = 0;
};
