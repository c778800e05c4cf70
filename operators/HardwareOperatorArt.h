#pragma once

#include "schema/ArtworkBlock.h"

// The pictures of the controller's terminals, front-panel displays, system blocks and probes:
// labelled blocks whose kind reads at a glance, with room left for what each instance writes
// over them (terminal number, display position, probe name and value). Rows take
// DrawBlockArtOf<kAnalogInputArt> and so on.
extern const BlockArt kAnalogInputArt;
extern const BlockArt kAnalogOutputArt;
extern const BlockArt kDigitalInputArt;
extern const BlockArt kUnivDigInArt;
extern const BlockArt kDigitalOutputArt;
extern const BlockArt kRelayArt;
extern const BlockArt kBargraphArt;
extern const BlockArt kNumericDisplayArt;
extern const BlockArt kAlphaNumericArt;
extern const BlockArt kSoundArt;
extern const BlockArt kLoopTimeArt;
extern const BlockArt kResetCounterArt;
extern const BlockArt kProbeArt;
