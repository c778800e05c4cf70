/*
 * Answers the program's questions with modal dialogs: apart from Beep, a call returns only when
 * the user has closed the box. The class has no fields, so calls share nothing through it. Its
 * methods belong on the user-interface thread, and CWxLinkHost hands its workers' calls over to
 * that thread before it uses the prompts.
 */
#pragma once

#include "app/UserPrompts.h"

class wxWindow;

// Message boxes and the small report dialogs, over the window the user is working in (see
// CReportOwner).
class CWxUserPrompts : public IUserPrompts
{
public:
    void Beep() override;
    int ShowWarning(const std::string& text) override;
    bool AskYesNo(const std::string& text) override;
    SaveAnswer AskYesNoCancel(const std::string& text) override;
    void ShowInformation(const std::string& text) override;
    bool AskOkCancel(const std::string& text) override;
    void ShowLoopTimeWarning(uint32_t minimumLoopMs, uint32_t requestedLoopMs) override;
    void ShowNetworkInitialization(const std::string& networkName) override;
    void ShowCodeVersionDialog() override;
    void ShowImportFailureDialog() override;
    // The three methods returning an optional give nullopt when the user cancels.
    std::optional<std::string> AskText(const std::string& prompt) override;
    std::optional<std::string> AskPassword(const std::string& remembered) override;
    void ShowPlain(const std::string& text) override;
    bool ConfirmCodeDownload() override;
    std::optional<std::string> ChooseExecutionCodeFile(const std::string& folder) override;
    ImportConstantsAnswer AskImportConstants() override;
    DownloadDateAnswer AskRecordDownloadDate() override;
};
