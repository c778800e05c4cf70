#pragma once

#include <cstdint>

// The states of the two keypad menus as the controller image keeps them (setMenuState and
// amMenuState). The numbers are the controller's own and are stored as they are: never renumber.

enum class SetMenuState : uint8_t
{
    idle = 1,
    heldOneEntry = 2,        // SET held, one entry to show: opens once held long enough
    heldSeveralEntries = 14, // the same with several entries
    openEntry = 3,           // waits for SET to be released, then shows the entry
    adjustEntry = 4,         // up and down step the entry's value
    closing = 5,             // waits for SET to be released, then closes
    close = 6,
    openList = 15,     // waits for SET to be released, then shows the list
    chooseEntry = 16,  // up and down move through the entries and the exit item
    accessChange = 23, // up and down held together: waits for both to be released
    passwordPrompt = 24,
    enterPasswordChar = 25, // up and down change the character being entered
    nextPasswordChar = 26,  // SET pressed: on release the next character, or the check
};

enum class AMMenuState : uint8_t
{
    idle = 1,
    manualPressed = 7,      // on to enterManual at the next pass
    enterManual = 8,        // waits for A/M to be released, then switches the entry to MANUAL
    manualAdjust = 9,       // left and right step the manual value
    leaveManual = 10,       // waits for A/M to be released, then shows AUTO
    switchToAuto = 11,      // switches the entry to AUTO and goes idle
    startInManual = 12,     // a run starting with its one entry in MANUAL
    startInAuto = 13,       // a run starting with its one entry in AUTO
    menuPressed = 17,       // on to openMenu at the next pass
    openMenu = 18,          // waits for A/M to be released, then shows the A/M MENU
    chooseEntry = 19,       // left and right move through the entries and the exit item
    heldOnManualEntry = 20, // a long hold switches the entry to AUTO, a short one adjusts it
    summary = 21,           // several entries: on A/M's release, their common mode on the top line
    summaryShown = 22,      // goes idle, as every unknown state does
};
