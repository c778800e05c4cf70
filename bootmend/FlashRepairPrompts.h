#pragma once

#include <optional>
#include <string>

// What the repair procedure asks of the user. The program shows boxes and dialog 120 on the
// user-interface thread while the procedure waits on its worker; tests answer directly.
class IFlashRepairPrompts
{
public:
    virtual ~IFlashRepairPrompts() = default;
    virtual void ShowOk(const std::string& text) = 0;
    // Dialog 120 with the current port preselected: the chosen port, or nothing for Cancel.
    virtual std::optional<int> ChoosePort(int currentPort) = 0;
    virtual void BeginWait() = 0;
    virtual void EndWait() = 0;
};
