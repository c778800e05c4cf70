#pragma once

#include <cstdint>
#include <string>

// The questions and warnings the shell puts to the user. The program shows boxes and dialogs;
// tests inject answers so that nothing modal is ever left waiting.
enum class SaveAnswer
{
    Yes,
    No,
    Cancel,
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
};
