/*
 * Hands a transfer's outcome, reply and confirmation from one thread to another under a single
 * lock. Finish and SetConfirmation wake the waiters, but SetReply does not, so the reply has to be
 * stored before Finish if a woken waiter is to find it.
 */
#include "comm/TransferCompletion.h"

void CTransferCompletion::Finish(TransferOutcome outcome, int result)
{
    {
        std::lock_guard lock(m_lock);
        // Outcome and result are set together once, so a later abort cannot replace a finished
        // transfer's result.
        if (m_outcome != TransferOutcome::pending)
            return;
        m_outcome = outcome;
        m_result = result;
    }
    // Notifying after the lock is released lets a woken waiter take it at once.
    m_changed.notify_all();
}

void CTransferCompletion::SetReply(std::vector<uint8_t> reply)
{
    std::lock_guard lock(m_lock);
    m_reply = std::move(reply);
}

void CTransferCompletion::SetConfirmation(uint8_t state)
{
    {
        std::lock_guard lock(m_lock);
        m_confirmationState = state;
        m_confirmed = true;
    }
    m_changed.notify_all();
}

TransferOutcome CTransferCompletion::Outcome() const
{
    std::lock_guard lock(m_lock);
    return m_outcome;
}

int CTransferCompletion::Result() const
{
    std::lock_guard lock(m_lock);
    return m_result;
}

std::vector<uint8_t> CTransferCompletion::Reply() const
{
    std::lock_guard lock(m_lock);
    return m_reply;
}

uint8_t CTransferCompletion::ConfirmationState() const
{
    std::lock_guard lock(m_lock);
    return m_confirmationState;
}

bool CTransferCompletion::IsConfirmed() const
{
    std::lock_guard lock(m_lock);
    return m_confirmed;
}

bool CTransferCompletion::WaitFinished(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_lock);
    // The condition is tested before sleeping and after each wake-up, so an earlier finish returns
    // at once and a confirmation's wake-up does not end this wait.
    return m_changed.wait_for(lock, timeout, [this] { return m_outcome != TransferOutcome::pending; });
}

bool CTransferCompletion::WaitConfirmation(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, timeout, [this] { return m_confirmed; });
}
