/*
 * Fills the factory with one creator per hardware and system block type. A created terminal or
 * display block starts on its constructor's default channel, 0xFFFF or 0xA01 for the text line,
 * until Read or SetChannelCode gives it another.
 */
#include "simulation/ExecBlockFactory.h"
#include "simulation/ExecHardware.h"
#include "simulation/ExecHardwareDisplays.h"
#include "simulation/ExecHardwareSystem.h"
#include "simulation/ExecHardwareTerminals.h"

#include <algorithm>

void RegisterHardwareBlocks(CExecBlockFactory& factory)
{
    // The count argument is ignored wherever the constructor fixes the number of inputs itself.
    factory.Register(ExecType::kAnalogInput, [](uint32_t) { return std::make_unique<CExecAnalogInput>(); });
    // One class serves two type codes, so the code is passed in and the block keeps the type it
    // was created under.
    factory.Register(ExecType::kDigitalInput,
                     [](uint32_t) { return std::make_unique<CExecDigitalInput>(ExecType::kDigitalInput); });
    factory.Register(ExecType::kUnivDigIn,
                     [](uint32_t) { return std::make_unique<CExecDigitalInput>(ExecType::kUnivDigIn); });
    factory.Register(ExecType::kAnalogOutput, [](uint32_t) { return std::make_unique<CExecAnalogOutput>(); });
    factory.Register(ExecType::kDigitalOutput,
                     [](uint32_t) { return std::make_unique<CExecDigitalOutput>(); });
    factory.Register(ExecType::kRelay, [](uint32_t) { return std::make_unique<CExecRelay>(); });
    factory.Register(ExecType::kDigitalSink, [](uint32_t) { return std::make_unique<CExecDigitalSink>(); });
    factory.Register(ExecType::kBargraph, [](uint32_t) { return std::make_unique<CExecBargraph>(); });
    factory.Register(ExecType::kNumeric, [](uint32_t) { return std::make_unique<CExecNumeric>(); });
    factory.Register(ExecType::kAlphaNumeric, [](uint32_t) { return std::make_unique<CExecAlphaNumeric>(); });
    factory.Register(ExecType::kSound, [](uint32_t) { return std::make_unique<CExecSound>(); });
    factory.Register(ExecType::kLoopTime, [](uint32_t) { return std::make_unique<CExecLoopTime>(); });
    factory.Register(ExecType::kResetCounter, [](uint32_t) { return std::make_unique<CExecResetCounter>(); });
    // The one block whose input count comes from the caller; a count above kMaxVariableInputs is
    // cut to that limit.
    factory.Register(ExecType::kProbe, [](uint32_t inputCount) {
        return std::make_unique<CExecProbeStub>(std::min(inputCount, kMaxVariableInputs));
    });
}
