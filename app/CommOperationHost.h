#pragma once

#include "comm/CommOperationHost.h"
#include "comm/SchemaExportJob.h"

#include <functional>
#include <memory>

class CProgressService;
class IDispatcher;
class IUserPrompts;

// The user-interface side of the communication thread: the progress service, the error reporter
// and the user's prompts. Every box and dialog is shown by the user-interface thread through the
// dispatcher; a question blocks the asking worker until the answer comes back, and stop answers
// it Cancel, so shut-down never waits for a dialog the user left open.
class CCommOperationHost : public ICommOperationHost
{
public:
    CCommOperationHost(IUserPrompts& prompts, CProgressService& progress, IDispatcher& dispatcher);

    void OnOperationBegin(bool showCancel, bool showBar, bool useIrda) override;
    void OnOperationEnd() override;
    void ShowIrdaNotAligned() override;
    void ShowIrdaAligned() override;
    void ShowResult(Box box, const std::string& text) override;
    void ReportError(int id) override;
    void ReportErrorWithReason(int id, const std::string& reason) override;
    void ReportErrorAndWait(int id, std::stop_token stop) override;
    std::optional<std::string> AskText(const std::string& prompt, std::stop_token stop) override;
    std::optional<std::string> AskPassword(const std::string& remembered, std::stop_token stop) override;
    bool ResolveNetworkConflict(bool multiDrop, const SchemaExportJob& job, std::stop_token stop) override;
    void ShowLoopTimeWarning(uint32_t neededMs, uint32_t requestedMs) override;
    void OnImportComplete(std::unique_ptr<SchemaImportResult> result) override;

    // User-interface thread: after a Yes, the network of that kind found by the job's id is
    // bumped and the job's files rewritten; false when the network is gone. Unset: always gone.
    using NetworkResolver = std::function<bool(bool multiDrop, const SchemaExportJob& job)>;
    void SetNetworkResolver(NetworkResolver resolver) { m_networkResolver = std::move(resolver); }
    // User-interface thread: opens a successful import.
    using ImportHandler = std::function<void(std::unique_ptr<SchemaImportResult>)>;
    void SetImportHandler(ImportHandler handler) { m_importHandler = std::move(handler); }

private:
    // Runs question on the user-interface thread; empty when stop came first.
    std::optional<std::optional<std::string>> Ask(std::function<std::optional<std::string>()> question,
                                                  std::stop_token stop);

    IUserPrompts& m_prompts;
    CProgressService& m_progress;
    IDispatcher& m_dispatcher;
    NetworkResolver m_networkResolver;
    ImportHandler m_importHandler;
};
