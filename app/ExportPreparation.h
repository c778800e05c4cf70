#pragma once

#include <cstdint>
#include <string>

class CBroadcastNetwork;
class CNodeItem;
class CSchemaDoc;
struct SchemaExportJob;

// Makes a schema ready to go to a controller: the processing report, the download date, the
// station's identity in the compiled schema, a copy of the execution image in the export's
// version, and the files the communication thread sends, written into a subfolder of the private
// temporary folder that the job owns. Reports its failures; the caller frees a job it refuses.
class CExportPreparation
{
public:
    // The image version an export copies the compiled schema in.
    static constexpr uint16_t kExportImageVersion = 30000;
    static constexpr int kFileCreationError = 28675;

    // The job's enable-import flag is set by the caller. path is the document's file, now the
    // download date stamped.
    static bool PrepareExport(CSchemaDoc& doc, const std::string& path, CNodeItem* node, SchemaExportJob& job,
                              int64_t now);

    // The three files of one network of the job (non-critical table, critical table,
    // configuration), written from the network; 0 or the writer's error.
    static int WriteNetworkFiles(const CBroadcastNetwork& network, bool multiDrop, const SchemaExportJob& job);
};
