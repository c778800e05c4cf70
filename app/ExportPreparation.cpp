#include "app/ExportPreparation.h"

#include "app/BuildCommand.h"
#include "comm/SchemaExportJob.h"
#include "platform/Reporting.h"
#include "schema/SchemaDoc.h"
#include "simulation/ExecSchema.h"
#include "workspace/BroadcastNetwork.h"
#include "workspace/NodeItem.h"

#include <fstream>
#include <memory>
#include <vector>

namespace {

constexpr int kRS232 = 0;
constexpr int kRS485 = 1;
constexpr char kSchemaFileName[] = "qst_11.tmp";

// The station's type and id on the network, or no station type and 127 without one.
void WriteIdentity(CExecSchema& schema, int network, const CNodeItem* node, const CBroadcastNetwork* on)
{
    schema.SetStationType(network, on ? node->GetStationType(on) : kStationTypeNone);
    schema.SetStationId(network, on ? node->GetStationId(on) : kStationIdNone);
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return !path.empty() && out.good();
}

bool Fail(int id)
{
    ReportErrorById(id);
    return false;
}

} // namespace

int CExportPreparation::WriteNetworkFiles(const CBroadcastNetwork& network, bool multiDrop,
                                          const SchemaExportJob& job)
{
    constexpr bool kNonCritical = false;
    constexpr bool kCritical = true;
    // The files go with the request from its private temporary folder and are written again
    // by the next export: a flush to the disk would only hold up the user-interface thread.
    constexpr SaveDurability kScratch = SaveDurability::Transient;
    int result = network.WriteBroadcastTableFile(
        multiDrop ? job.m_multiDropBroadcastPath : job.m_pointToPointBroadcastPath, kNonCritical, nullptr, kScratch);
    if (result == 0)
        result = network.WriteBroadcastTableFile(
            multiDrop ? job.m_multiDropCriticalPath : job.m_pointToPointCriticalPath, kCritical, nullptr, kScratch);
    if (result == 0)
        result = network.WriteNetworkConfigFile(multiDrop ? job.m_multiDropConfigPath : job.m_pointToPointConfigPath,
                                                nullptr, kScratch);
    return result;
}

bool CExportPreparation::PrepareExport(CSchemaDoc& doc, const std::string& path, CNodeItem* node,
                                       SchemaExportJob& job, int64_t now)
{
    if (!CBuildCommand::RunProcessingReport(doc, path, node))
        return false;
    CExecSchema* compiled = doc.GetExecSchema();
    if (!compiled)
        return false;

    doc.GetProperties().SetDownloadDate(now);
    doc.SetModifiedFlag();

    CBroadcastNetwork* pointToPoint = node ? node->GetPointToPointNetwork() : nullptr;
    CBroadcastNetwork* multiDrop = node ? node->GetRS485Network() : nullptr;
    if (pointToPoint)
        pointToPoint->UpdateMasterRanking();
    if (multiDrop)
        multiDrop->UpdateMasterRanking();
    WriteIdentity(*compiled, kRS232, node, pointToPoint);
    WriteIdentity(*compiled, kRS485, node, multiDrop);
    compiled->SetRS485Present(multiDrop != nullptr);

    job.m_definitionPath.clear();
    job.m_requiredVersion = doc.GetRequiredVersion();
    job.m_testPerformance = true;
    job.m_hasNetworks = pointToPoint || multiDrop;

    // The controller takes the image in the export's version; the document's compiled schema
    // keeps that version, as the copy is read back from it.
    compiled->Image().controllerVersion = kExportImageVersion;
    auto copy = std::make_unique<CExecSchema>(compiled->GetCellCapacity(), compiled->GetBlockCapacity());
    copy->Image().controllerVersion = kExportImageVersion;
    if (!copy->LoadFromBuffer(compiled->SaveToBuffer()))
        return false;
    job.m_schema = std::move(copy);

    if (!(job.m_enableImport || job.m_hasNetworks))
        return true;
    // Each job has files of its own: a second export queued behind this one cannot overwrite them.
    if (!job.m_files.Create())
        return Fail(kFileCreationError);

    if (job.m_enableImport) {
        job.m_schemaFilePath = job.m_files.Path(kSchemaFileName);
        std::vector<uint8_t> bytes;
        const bool wasModified = doc.IsModified();
        try {
            bytes = doc.SaveToBytes(path);
        } catch (const std::exception&) {
            doc.SetModifiedFlag(wasModified);
            return Fail(kFileCreationError);
        }
        doc.SetModifiedFlag(wasModified);
        if (!WriteBytes(job.m_schemaFilePath, bytes))
            return Fail(kFileCreationError);
    }

    if (job.m_hasNetworks) {
        job.m_pointToPointBroadcastPath = job.m_files.Path("PTBroadcast.tmp");
        job.m_pointToPointCriticalPath = job.m_files.Path("PTCriticalBroadcast.tmp");
        job.m_pointToPointConfigPath = job.m_files.Path("PTNetConfig.tmp");
        job.m_multiDropBroadcastPath = job.m_files.Path("MDBroadcast.tmp");
        job.m_multiDropCriticalPath = job.m_files.Path("MDCriticalBroadcast.tmp");
        job.m_multiDropConfigPath = job.m_files.Path("MDNetConfig.tmp");
        if (pointToPoint)
            job.m_pointToPointNetworkId = pointToPoint->m_networkId;
        if (multiDrop)
            job.m_multiDropNetworkId = multiDrop->m_networkId;
        // A station on one network only sends the empty default network for the other.
        const CBroadcastNetwork emptyNetwork(0, 0);
        if (WriteNetworkFiles(pointToPoint ? *pointToPoint : emptyNetwork, false, job) != 0 ||
            WriteNetworkFiles(multiDrop ? *multiDrop : emptyNetwork, true, job) != 0)
            return Fail(kFileCreationError);
    }
    return true;
}
