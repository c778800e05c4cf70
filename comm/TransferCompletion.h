#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

// How a request's transfer ended.
enum class TransferOutcome
{
    pending,
    done,
    failed,
    aborted, // the channel was paused or closed with it queued
    purged,  // its record lay untouched for an hour
};

// What a requester waits on: the channel thread finishes it however the transfer record goes,
// so a waiter never hangs on a record that was failed, aborted or purged. It also carries the
// reply of a get and the state of the last confirmation block.
class CTransferCompletion
{
public:
    // The first finish counts; later ones are ignored.
    void Finish(TransferOutcome outcome, int result = 0);
    void SetReply(std::vector<uint8_t> reply);
    void SetConfirmation(uint8_t state);

    TransferOutcome Outcome() const;
    bool IsFinished() const { return Outcome() != TransferOutcome::pending; }
    int Result() const;
    std::vector<uint8_t> Reply() const;
    // 0xFF until a confirmation arrived.
    uint8_t ConfirmationState() const;
    bool IsConfirmed() const;

    // True when finished within the time-out.
    bool WaitFinished(std::chrono::milliseconds timeout) const;
    bool WaitConfirmation(std::chrono::milliseconds timeout) const;

private:
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    TransferOutcome m_outcome = TransferOutcome::pending;
    int m_result = 0;
    std::vector<uint8_t> m_reply;
    uint8_t m_confirmationState = 0xFF;
    bool m_confirmed = false;
};
