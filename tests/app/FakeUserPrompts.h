#pragma once

#include "app/UserPrompts.h"

#include <string>
#include <vector>

// Records what would have been shown and answers questions from a prepared list (No when the
// list runs out), so no test ever waits on a modal box.
class FakeUserPrompts : public IUserPrompts
{
public:
    void Beep() override { ++m_beeps; }
    int ShowWarning(const std::string& text) override
    {
        m_shown.push_back("warning:" + text);
        return 1;
    }
    bool AskYesNo(const std::string& text) override
    {
        m_shown.push_back("ask:" + text);
        if (m_answers.empty())
            return false;
        bool answer = m_answers.front();
        m_answers.erase(m_answers.begin());
        return answer;
    }
    SaveAnswer AskYesNoCancel(const std::string& text) override
    {
        m_shown.push_back("save?:" + text);
        return m_saveAnswer;
    }
    void ShowInformation(const std::string& text) override { m_shown.push_back("info:" + text); }
    bool AskOkCancel(const std::string& text) override { return AskYesNo(text); }
    void ShowLoopTimeWarning(uint32_t minimumLoopMs, uint32_t requestedLoopMs) override
    {
        m_shown.push_back("dialog:218:" + std::to_string(minimumLoopMs) + "/" +
                          std::to_string(requestedLoopMs));
    }
    void ShowCodeVersionDialog() override { m_shown.push_back("dialog:220"); }
    void ShowImportFailureDialog() override { m_shown.push_back("dialog:221"); }
    void ShowNetworkInitialization(const std::string& name) override { m_shown.push_back("dialog:222:" + name); }

    int m_beeps = 0;
    std::vector<std::string> m_shown;
    std::vector<bool> m_answers;
    SaveAnswer m_saveAnswer = SaveAnswer::No;
};
