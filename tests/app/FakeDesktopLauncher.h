#pragma once

#include "platform/DesktopLauncher.h"

// Records what would have been started and answers with a prepared failure (empty: started).
class FakeDesktopLauncher : public IDesktopLauncher
{
public:
    std::string Run(const std::vector<std::string>& argv) override
    {
        m_runs.push_back(argv);
        return m_failure;
    }
    std::vector<std::vector<std::string>> m_runs;
    std::string m_failure;
};
