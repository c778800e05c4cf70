/*
 * Texts come from two places: numbered ones fetched through Has and Load, and three long repair
 * messages kept here as constants. The two title ids are answered with a built-in title, while any
 * other id reaches the shared string table only if it falls in a fixed subset. An id outside the
 * subset loads as an empty string even when the shared table holds it.
 */
#pragma once

#include <string>

// Bootmend's own string table: the link's texts it shows, worded as the workbench's, and its
// titles.
namespace BootmendStrings {

inline constexpr int kFrameTitle = 110;
inline constexpr int kAppTitle = 57344;

// True for both title ids, and for an id that is in the subset and also present in the shared
// table.
bool Has(int id);
// Empty for an id the table lacks.
std::string Load(int id);

inline constexpr const char* kConnectCable =
    "Please connect a serial communication cable from this PC to the controller in question.  Note that the "
    "flash "
    "repair operation will cause the controller's displays to go blank and the device to temporarily stop "
    "functioning.  This procedure should NOT be performed while the plant is on-line and being controlled by "
    "the "
    "KTX-4100 in question.  The flash repair operation should take approximately 30 seconds . . .";
inline constexpr const char* kRepairFailed =
    "The flash repair operation did not complete successfully.  Please cycle "
    "the power to the controller and try again.";
inline constexpr const char* kRepairComplete =
    "The flash repair operation is complete.  Cycle the main power to the controller and allow it to "
    "re-start "
    "normally.  After verifying that the controller is once again working normally, first download the "
    "Varrowen.$cc program then download control code version 2.10 or greater to prevent this problem from "
    "occurring in the future.  Note: to test for normal operation, use the set menu and change set points "
    "then "
    "exit the set menu several times - make sure the device does not unexpectedly restart after the set menu "
    "exits.  For an additional test, try downloading a schema to the device - again, make sure it does not "
    "unexpectedly restart.";

} // namespace BootmendStrings
