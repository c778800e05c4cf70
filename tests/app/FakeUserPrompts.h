/*
 * Stands in for the user in tests of code that shows messages and asks questions. Each prompt
 * appends a line to m_shown, with a prefix or dialog number for its kind, and then answers from
 * members the test has set beforehand. Yes/no and OK/Cancel questions draw on one shared list in
 * the order asked, as do text and password prompts on another, while the remaining questions
 * repeat one fixed answer. A test therefore fills the answers first, runs the code and compares
 * m_shown as a transcript.
 */
#pragma once

#include "app/UserPrompts.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

// Records what would have been shown and answers questions from a prepared list (No when the
// list runs out), so no test ever waits on a modal box.
class FakeUserPrompts : public IUserPrompts
{
public:
    // Beeps are counted apart from m_shown, so their place among the messages is not recorded.
    void Beep() override { ++m_beeps; }
    int ShowWarning(const std::string& text) override
    {
        m_shown.push_back("warning:" + text);
        return 1;
    }
    // Uses up one answer per call, from the front. With {true, false} the first question gets Yes,
    // the second No, and a third finds the list empty.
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
    // The minimum comes first: a minimum of 20 and a request of 10 are recorded as
    // "dialog:218:20/10".
    void ShowLoopTimeWarning(uint32_t minimumLoopMs, uint32_t requestedLoopMs) override
    {
        m_shown.push_back("dialog:218:" + std::to_string(minimumLoopMs) + "/" +
                          std::to_string(requestedLoopMs));
    }
    void ShowCodeVersionDialog() override { m_shown.push_back("dialog:220"); }
    void ShowImportFailureDialog() override { m_shown.push_back("dialog:221"); }
    void ShowNetworkInitialization(const std::string& name) override { m_shown.push_back("dialog:222:" + name); }
    std::optional<std::string> AskText(const std::string& prompt) override
    {
        m_shown.push_back("text?:" + prompt);
        return NextText();
    }
    std::optional<std::string> AskPassword(const std::string& remembered) override
    {
        m_shown.push_back("password?:" + remembered);
        return NextText();
    }
    void ShowPlain(const std::string& text) override { m_shown.push_back("plain:" + text); }
    bool ConfirmCodeDownload() override
    {
        m_shown.push_back("dialog:219");
        return m_confirmCodeDownload;
    }
    std::optional<std::string> ChooseExecutionCodeFile(const std::string& folder) override
    {
        m_shown.push_back("open?:" + folder);
        return m_codeFile;
    }
    DownloadDateAnswer AskRecordDownloadDate() override
    {
        m_shown.push_back("dialog:239");
        return m_downloadDateAnswer;
    }

    ImportConstantsAnswer AskImportConstants() override
    {
        m_shown.push_back("dialog:223");
        return m_importConstantsAnswer;
    }

    // An entry may itself be empty, so a test can cancel one prompt in the middle and still answer
    // the next.
    std::optional<std::string> NextText()
    {
        if (m_texts.empty())
            return std::nullopt;
        auto text = m_texts.front();
        m_texts.pop_front();
        return text;
    }

    int m_beeps = 0;
    std::vector<std::string> m_shown;
    std::vector<bool> m_answers;
    SaveAnswer m_saveAnswer = SaveAnswer::No;
    // Answers of the text and password dialogs (Cancel when they run out).
    std::deque<std::optional<std::string>> m_texts;
    bool m_confirmCodeDownload = true;
    // Left unset, it makes the file chooser answer without a file.
    std::optional<std::string> m_codeFile;
    ImportConstantsAnswer m_importConstantsAnswer = ImportConstantsAnswer::Original;
    DownloadDateAnswer m_downloadDateAnswer;
};
