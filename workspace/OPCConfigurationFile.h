#pragma once

#include "workspace/OPCNetworkRecord.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

// The stored forms of OPC network records. Counts are single bytes: a list of more than 255
// records, or a record with more than 255 stations or signals of one criticality, is refused
// whole (nothing is written) with a sentence naming what is too long, and so are records in which
// two messages of one table share a message id.
inline constexpr size_t kMaxOPCRecordItems = 255;
inline constexpr const char* kOPCDefinitionFileName = "OPCDef.tmp";

// The count byte followed by each record: the definition sent to a running server.
bool EncodeOPCNetworkRecords(const std::vector<OPCNetworkRecord>& records, std::vector<uint8_t>& bytes,
                             std::string* error = nullptr);
// Writes the encoded records; false when they are refused or the stream reports an error.
bool WriteOPCNetworkRecords(std::ostream& out, const std::vector<OPCNetworkRecord>& records,
                            std::string* error = nullptr);
// The configuration file: header, version 2, the records and the end bytes AA FF.
bool EncodeOPCConfigurationFile(const std::vector<OPCNetworkRecord>& records, std::vector<uint8_t>& bytes,
                                std::string* error = nullptr);
// Saves the configuration file through the atomic save; on failure the old file stays and
// error names the path and the reason.
bool WriteOPCConfigurationFile(const std::string& path, const std::vector<OPCNetworkRecord>& records,
                               std::string* error = nullptr);
