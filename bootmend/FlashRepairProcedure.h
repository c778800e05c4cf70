#pragma once

#include "bootmend/FlashRepairPrompts.h"

class CSingleThreadLink;

// "Repair Flash": asks for the cable and the port, takes the controller to its prompt and types
// the repair sequence. Runs on a worker thread; the prompts reach the user-interface thread.
class CFlashRepairProcedure
{
public:
    static constexpr int kFirstPort = 1;
    // A pause before typing, for the controller's prompt to come up.
    static constexpr uint32_t kPromptPauseMs = 1000;

    CFlashRepairProcedure(CSingleThreadLink& link, IFlashRepairPrompts& prompts);

    // 0 repaired, 1 failed, -1 cancelled in the port dialog.
    int Run();

private:
    CSingleThreadLink& m_link;
    IFlashRepairPrompts& m_prompts;
};
