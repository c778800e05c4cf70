/*
 * Carries a communication worker's messages and questions to the user-interface thread. Notices
 * are posted and forgotten, while questions go through Ask, which posts a task and blocks the
 * worker until the task stores an answer or stop is requested. Progress calls go straight to the
 * progress service without the dispatcher. The two handlers are copied into each task, so they
 * should be set before a worker can use them.
 */
#include "app/CommOperationHost.h"

#include "app/AppErrorReporter.h"
#include "app/ProgressService.h"
#include "app/UserPrompts.h"
#include "platform/Dispatcher.h"
#include "platform/Reporting.h"
#include "platform/StringTable.h"

#include <condition_variable>
#include <memory>
#include <mutex>

CCommOperationHost::CCommOperationHost(IUserPrompts& prompts, CProgressService& progress, IDispatcher& dispatcher)
    : m_prompts(prompts), m_progress(progress), m_dispatcher(dispatcher)
{
}

void CCommOperationHost::OnOperationBegin(bool showCancel, bool showBar, bool useIrda)
{
    m_progress.OnCommOperationBegin(showCancel, showBar, useIrda);
}

void CCommOperationHost::OnOperationEnd()
{
    m_progress.OnCommOperationEnd();
}

void CCommOperationHost::ShowIrdaNotAligned()
{
    m_progress.ShowIrdaNotAligned();
}

void CCommOperationHost::ShowIrdaAligned()
{
    m_progress.ShowIrdaAligned();
}

void CCommOperationHost::ShowResult(Box box, const std::string& text)
{
    // The task gets the prompts' address instead of this, so it does not depend on the host still
    // existing, only on the prompts.
    IUserPrompts* prompts = &m_prompts;
    m_dispatcher.Post([prompts, box, text] {
        if (box == Box::plain)
            prompts->ShowPlain(text);
        else
            prompts->ShowInformation(text);
    });
}

void CCommOperationHost::ReportError(int id)
{
    if (CAppErrorReporter::IsSilent(id))
        return;
    m_dispatcher.Post([id] { ReportErrorById(id); });
}

void CCommOperationHost::ReportErrorWithReason(int id, const std::string& reason)
{
    if (CAppErrorReporter::IsSilent(id))
        return;
    // The leading :: picks the global function; without it the name would mean this member.
    m_dispatcher.Post([id, reason] { ::ReportErrorWithReason(id, reason); });
}

// Must run on a worker: called on the thread that runs the posted tasks, it would wait for a task
// that cannot start.
std::optional<std::optional<std::string>>
CCommOperationHost::Ask(std::function<std::optional<std::string>()> question, std::stop_token stop)
{
    // Shared with the task: the worker may have left (stop) before the user answers.
    struct Answer
    {
        std::mutex m_lock;
        std::condition_variable_any m_given;
        // Two levels: the outer one is empty until the question has been answered, the inner one
        // is empty when the user cancelled.
        std::optional<std::optional<std::string>> m_value;
    };
    auto answer = std::make_shared<Answer>();
    m_dispatcher.Post([answer, question = std::move(question)] {
        // The question runs before the lock is taken, so an open dialog never holds the lock and a
        // stopped worker can leave at once.
        auto value = question();
        {
            std::lock_guard lock(answer->m_lock);
            answer->m_value = std::move(value);
        }
        answer->m_given.notify_all();
    });
    std::unique_lock lock(answer->m_lock);
    // Returns when a value is stored or stop is requested. The predicate also covers an answer
    // given before the wait began, whose notification would otherwise be missed.
    answer->m_given.wait(lock, stop, [&] { return answer->m_value.has_value(); });
    return answer->m_value;
}

void CCommOperationHost::ReportErrorAndWait(int id, std::stop_token stop)
{
    Ask(
        [id]() -> std::optional<std::string> {
            ReportErrorById(id);
            // Any non-empty optional will do here; it only marks the box as closed.
            return std::string();
        },
        stop);
}

std::optional<std::string> CCommOperationHost::AskText(const std::string& prompt, std::stop_token stop)
{
    IUserPrompts* prompts = &m_prompts;
    // Folds both levels into one: a stop and a Cancel each come back as nullopt.
    return Ask([prompts, prompt] { return prompts->AskText(prompt); }, stop).value_or(std::nullopt);
}

std::optional<std::string> CCommOperationHost::AskPassword(const std::string& remembered, std::stop_token stop)
{
    IUserPrompts* prompts = &m_prompts;
    return Ask([prompts, remembered] { return prompts->AskPassword(remembered); }, stop).value_or(std::nullopt);
}

bool CCommOperationHost::ResolveNetworkConflict(bool multiDrop, const SchemaExportJob& job, std::stop_token stop)
{
    constexpr int kPointToPointConflict = 28782;
    constexpr int kMultiDropConflict = 28783;
    IUserPrompts* prompts = &m_prompts;
    const NetworkResolver resolver = m_networkResolver;
    const SchemaExportJob* asked = &job;
    // The job stays alive meanwhile: this worker waits for the answer (or gives up on stop, after
    // which the task finds the answer unwanted but the job is still the worker's).
    const auto answer = Ask(
        [prompts, resolver, asked, multiDrop]() -> std::optional<std::string> {
            if (!prompts->AskYesNo(LoadStringById(multiDrop ? kMultiDropConflict : kPointToPointConflict)))
                return std::nullopt;
            // An unset resolver counts as a failed one, so a Yes alone does not settle the
            // conflict.
            if (!resolver || !resolver(multiDrop, *asked))
                return std::nullopt;
            return std::string();
        },
        stop);
    // True needs both levels filled: the question was answered before stop, the user said Yes and
    // the resolver succeeded.
    return answer && answer->has_value();
}

void CCommOperationHost::ShowLoopTimeWarning(uint32_t neededMs, uint32_t requestedMs)
{
    IUserPrompts* prompts = &m_prompts;
    m_dispatcher.Post([prompts, neededMs, requestedMs] { prompts->ShowLoopTimeWarning(neededMs, requestedMs); });
}

void CCommOperationHost::OnImportComplete(std::unique_ptr<SchemaImportResult> result)
{
    // The result is move-only, but a std::function needs a copyable closure, so the unique_ptr
    // travels inside a shared_ptr and is moved out when the task runs.
    auto shared = std::make_shared<std::unique_ptr<SchemaImportResult>>(std::move(result));
    m_dispatcher.Post([handler = m_importHandler, shared] {
        if (handler)
            handler(std::move(*shared));
    });
}
