#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

// What the communication thread asks of the user-interface side. The application shows every
// box and dialog on the user-interface thread; the calls that return an answer block the
// communication thread until the user answered or stop was requested (answered as Cancel).
struct SchemaExportJob;
struct SchemaImportResult;

class ICommOperationHost
{
public:
    enum class Box
    {
        information,
        plain,
    };

    virtual ~ICommOperationHost() = default;

    // The progress dialog opens (with its Cancel button, bar and IRDA indicator as asked) and
    // closes.
    virtual void OnOperationBegin(bool showCancel, bool showBar, bool useIrda) = 0;
    virtual void OnOperationEnd() = 0;
    virtual void ShowIrdaNotAligned() = 0;
    virtual void ShowIrdaAligned() = 0;

    // A result box; the operation does not wait for it.
    virtual void ShowResult(Box box, const std::string& text) = 0;
    // Through the error reporter (0, 1 and 28772 show nothing); not waited for.
    virtual void ReportError(int id) = 0;
    // The same with the reason of this failure after the id's text (a host that shows no
    // reasons reports the id alone).
    virtual void ReportErrorWithReason(int id, const std::string& reason)
    {
        (void)reason;
        ReportError(id);
    }
    // Through the error reporter, returning once the user closed it: the next step depends on it.
    virtual void ReportErrorAndWait(int id, std::stop_token stop) = 0;
    // Dialog 204: a one-line text with its prompt; empty on Cancel.
    virtual std::optional<std::string> AskText(const std::string& prompt, std::stop_token stop) = 0;
    // Dialog 205: the communication password, the remembered one filled in; empty on Cancel.
    virtual std::optional<std::string> AskPassword(const std::string& remembered, std::stop_token stop) = 0;
    // The controller holds another configuration of the job's network (28782 point-to-point,
    // 28783 multi-drop). Yes: the user-interface thread bumps the network's version and rewrites
    // the job's files of that kind, and the answer is true; No, Cancel, stop or a network that
    // is gone give false.
    virtual bool ResolveNetworkConflict(bool multiDrop, const SchemaExportJob& job, std::stop_token stop) = 0;
    // Dialog 218, not waited for.
    virtual void ShowLoopTimeWarning(uint32_t neededMs, uint32_t requestedMs) = 0;
    // A successful import, handed to the user-interface thread, which opens it.
    virtual void OnImportComplete(std::unique_ptr<SchemaImportResult> result) = 0;
};
