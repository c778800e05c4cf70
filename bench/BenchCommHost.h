#pragma once

#include "comm/CommOperationHost.h"

#include <atomic>

// A user-interface side that answers at once (every question Cancel or No, a box closed the
// moment it shows) and keeps the last error reported.
class CInstantCommHost : public ICommOperationHost
{
public:
    void OnOperationBegin(bool, bool, bool) override {}
    void OnOperationEnd() override {}
    void ShowIrdaNotAligned() override {}
    void ShowIrdaAligned() override {}
    void ShowResult(Box, const std::string&) override {}
    void ReportError(int id) override
    {
        if (id != 0)
            m_lastError = id;
    }
    void ReportErrorAndWait(int, std::stop_token) override {}
    std::optional<std::string> AskText(const std::string&, std::stop_token) override { return std::nullopt; }
    std::optional<std::string> AskPassword(const std::string&, std::stop_token) override { return std::nullopt; }
    bool ResolveNetworkConflict(bool, const SchemaExportJob&, std::stop_token) override { return false; }
    void ShowLoopTimeWarning(uint32_t, uint32_t) override {}
    void OnImportComplete(std::unique_ptr<SchemaImportResult>) override {}
    std::atomic<int> m_lastError{0};
};
