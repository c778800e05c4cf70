#include "bootmend/FlashRepairProcedure.h"

#include "bootmend/BootmendStrings.h"
#include "comm/SingleThreadLink.h"
#include "platform/MillisecondClock.h"

CFlashRepairProcedure::CFlashRepairProcedure(CSingleThreadLink& link, IFlashRepairPrompts& prompts)
    : m_link(link), m_prompts(prompts)
{
}

int CFlashRepairProcedure::Run()
{
    m_prompts.ShowOk(BootmendStrings::kConnectCable);
    const std::optional<int> port = m_prompts.ChoosePort(m_link.PortNumber());
    if (!port)
        return -1;
    m_link.SetPortNumber(*port);
    // Only a failed connection stops the procedure: whatever the exit command answered, the
    // controller may be at its prompt.
    if (m_link.ExitToDosPrompt()) {
        m_prompts.ShowOk(BootmendStrings::kRepairFailed);
        return 1;
    }
    m_prompts.BeginWait();
    DelayMs(kPromptPauseMs);
    const int result = m_link.TypeFlashRepairCommands();
    m_prompts.EndWait();
    m_prompts.ShowOk(result == 0 ? BootmendStrings::kRepairComplete : BootmendStrings::kRepairFailed);
    return result == 0 ? 0 : 1;
}
