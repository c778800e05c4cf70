#pragma once

#include "comm/SchemaExportJob.h"
#include "comm/TransferRequest.h"

#include <memory>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A network of the workspace as an analysis needs it, copied when the command is given.
struct AnalyzedNetwork
{
    uint32_t m_id = 0;
    std::string m_name;
    bool m_multiDrop = false;
    // (station id, member name)
    std::vector<std::pair<uint8_t, std::string>> m_members;
};

// The operations the communication thread performs, numbered as the system posts them.
enum class CommOperation : int
{
    AnalyzeNetwork = 101,
    ExitToOperatingSystem = 103,
    ExitToPASSER1Link = 104,
    RestartController = 105,
    ResetStatistics = 106,
    ExportControlCode = 107,
    EraseSchema = 109,
    ExportSchema = 110,
    ProgramOPCServer = 112,
    QueryControlCodeVersion = 113,
    QueryHardwareInfo = 114,
    RetrieveNetworkConfig = 115,
    QueryStationIds = 116,
    QueryResources = 117,
    QueryPassword = 120,
    ImportSchema = 121,
    QuerySerialNumber = 122,
    QueryControllerIdentifier = 123,
    SetHardwareCapabilities = 124,
    SetSerialNumber = 125,
    TestIrdaAlignment = 126,
};

// One operation's request. It carries copies of everything the thread reads (the preferences
// it needs, the payload bytes), never a pointer into the workspace or a document, because the
// user-interface thread goes on changing those while the operation runs.
struct CommThreadRequest
{
    static constexpr uint8_t kAttachedStation = 127;

    ChannelHandle m_channel = 0;
    uint8_t m_destination = kAttachedStation;
    // The preferences bUseIRDAPort and the default COM port as they were when the command was
    // given (the port is where a controller of the single-thread protocol is looked for).
    bool m_useIrdaPort = false;
    int m_defaultCommPort = 1;
    // Only the default channel on a serial line may lead to the single-thread probe at the end.
    bool m_mayProbeSingleThread = false;
    // The descrambled execution code of a code download.
    std::vector<uint8_t> m_stream;
    // The network of an analysis.
    std::optional<AnalyzedNetwork> m_network;
    // The export's job and the import's result.
    std::unique_ptr<SchemaExportJob> m_export;
    std::unique_ptr<SchemaImportResult> m_import;
    // The definition file an OPC-server programming sends.
    std::string m_definitionPath;
};
