#pragma once

#include "app/CommProgressState.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

// The shared state of the communication progress dialog. Workers call the setters from any
// thread; the dialog is created, refreshed and destroyed only on the user-interface thread,
// through tasks posted to the dispatcher, so a worker never touches the window. Refreshes are
// coalesced: however fast a worker updates, at most one refresh waits in the queue, and it shows
// the state as it is when it runs, so the last update is always shown.
class IProgressView
{
public:
    virtual ~IProgressView() = default;
    // User-interface thread only.
    virtual void OpenProgress() = 0;
    virtual void RefreshProgress() = 0;
    virtual void CloseProgress() = 0;
};

class CProgressService
{
public:
    explicit CProgressService(IProgressView* view = nullptr);
    ~CProgressService();
    CProgressService(const CProgressService&) = delete;
    CProgressService& operator=(const CProgressService&) = delete;

    void SetView(IProgressView* view);

    // Worker side; every call returns at once.
    void OnCommOperationBegin(bool showCancel, bool showBar, bool useIrda);
    void OnCommOperationEnd();
    void SetProgressPercent(int percent);
    void SetProgressText(int line, const std::string& text);
    void ShowIrdaNotAligned();
    void ShowIrdaAligned();

    // User-interface thread: the dialog's Cancel. The dialog shows neither Cancel nor bar again
    // until the next operation, and the handler tells the running operation.
    void Cancel();
    // Returns the handler it replaces, so that a temporary one can be put back.
    std::function<void()> SetCancelHandler(std::function<void()> handler);

    CommProgressState State() const;
    bool IsOpen() const;

private:
    void ShowIrdaState(int state);
    void Post(std::function<void(IProgressView&)> action, bool isRefresh = false);
    void PostRefresh();

    struct Shared
    {
        std::mutex m_viewLock;
        IProgressView* m_view = nullptr;
        std::atomic<bool> m_refreshPending{false};
    };
    mutable std::mutex m_lock;
    CommProgressState m_state;
    std::function<void()> m_cancelHandler;
    std::shared_ptr<Shared> m_shared;
};
