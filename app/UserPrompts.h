#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The questions and warnings the shell puts to the user. The program shows boxes and dialogs;
// tests inject answers so that nothing modal is ever left waiting.
enum class SaveAnswer
{
    Yes,
    No,
    Cancel,
};

// The two buttons of dialog 223: the controller's current constant values, or the file's.
enum class ImportConstantsAnswer
{
    Current,
    Original,
};

class IUserPrompts
{
public:
    virtual ~IUserPrompts() = default;
    virtual void Beep() = 0;
    // A warning box captioned "Quillstone" with OK; returns the box's result (1 for OK).
    virtual int ShowWarning(const std::string& text) = 0;
    // A warning box with Yes and No; true for Yes.
    virtual bool AskYesNo(const std::string& text) = 0;
    // A question with Yes, No and Cancel ("Save changes to ...?").
    virtual SaveAnswer AskYesNoCancel(const std::string& text) = 0;
    // An information box captioned "Quillstone" with OK.
    virtual void ShowInformation(const std::string& text) = 0;
    // A warning box with OK and Cancel; true for OK.
    virtual bool AskOkCancel(const std::string& text) = 0;
    // Dialog 218 "KTX4100 WARNING": the controller cannot keep the schema's loop time.
    virtual void ShowLoopTimeWarning(uint32_t minimumLoopMs, uint32_t requestedLoopMs) = 0;
    // Dialog 220 "Updating Controller Code Version" and dialog 221 "Schema Import Failure".
    virtual void ShowCodeVersionDialog() = 0;
    virtual void ShowImportFailureDialog() = 0;
    // Dialog 222 "Network Requires Initialization" for the network of that name.
    virtual void ShowNetworkInitialization(const std::string& networkName) = 0;
    // Dialog 204: one line of text under its prompt; empty on Cancel.
    virtual std::optional<std::string> AskText(const std::string&) { return std::nullopt; }
    // Dialog 205: the controller's communication password, the remembered one filled in; empty
    // on Cancel.
    virtual std::optional<std::string> AskPassword(const std::string&) { return std::nullopt; }
    // Dialog 219 "Controller Code Download Warnings"; true for OK.
    virtual bool ConfirmCodeDownload() { return false; }
    // The open-file dialog for an execution-code file (".$cc") in folder; empty on Cancel.
    virtual std::optional<std::string> ChooseExecutionCodeFile(const std::string&) { return std::nullopt; }
    // A box captioned "Quillstone" with OK and no icon.
    virtual void ShowPlain(const std::string& text) { ShowInformation(text); }
    // Dialog 223 "Schema Import Warnings": the imported schema's constants have changed in the
    // controller. Closing it without a button keeps the file's values.
    virtual ImportConstantsAnswer AskImportConstants() { return ImportConstantsAnswer::Original; }
    // Dialog 239 "Record download date?" with its "In the future:" list set to 0: Yes or No, and
    // the list's choice as the user left it (0 ask, 1 save without asking, 2 neither).
    struct DownloadDateAnswer
    {
        bool m_yes = false;
        int m_choice = 0;
    };
    virtual DownloadDateAnswer AskRecordDownloadDate() { return {}; }
};
