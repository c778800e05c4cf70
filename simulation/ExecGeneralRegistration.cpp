/*
 * Gives a block factory the creators of the general-purpose blocks, including the event log
 * trigger. Blocks with a fixed shape share one template, while the signal selector has a creator
 * of its own.
 */
#include "simulation/ExecBlockFactory.h"
#include "simulation/ExecEventLogTrigger.h"
#include "simulation/ExecGeneralBlocks.h"

namespace {
// The creator drops the count argument, so Block must have a default constructor. Nothing ties the
// type code to Block, so each call must pair them correctly.
template <class Block> void RegisterFixed(CExecBlockFactory& factory, uint16_t typeCode)
{
    factory.Register(typeCode, [](uint32_t) { return std::make_unique<Block>(); });
}
} // namespace

void RegisterExecGeneralBlocks(CExecBlockFactory& factory)
{
    RegisterFixed<CExecABSwitch>(factory, ExecType::kABSwitch);
    RegisterFixed<CExecDecimalToBinary>(factory, ExecType::kDecimalToBinary);
    RegisterFixed<CExecBinaryToDecimal>(factory, ExecType::kBinaryToDecimal);
    RegisterFixed<CExecCounter>(factory, ExecType::kCounter);
    RegisterFixed<CExecDemux>(factory, ExecType::kDemux);
    RegisterFixed<CExecMux>(factory, ExecType::kMux);
    RegisterFixed<CExecEdgeTrigger>(factory, ExecType::kEdgeTrigger);
    RegisterFixed<CExecDAConvert>(factory, ExecType::kDAConvert);
    RegisterFixed<CExecPWMSignal>(factory, ExecType::kPWMSignal);
    RegisterFixed<CExecRampProfile>(factory, ExecType::kRampProfile);
    RegisterFixed<CExecTimer>(factory, ExecType::kTimer);
    RegisterFixed<CExecEventLogTrigger>(factory, ExecType::kEventLogTrigger);
    // The count goes to the constructor here, so this block's shape can differ from one instance
    // to the next.
    factory.Register(ExecType::kSigSelect, [](uint32_t n) { return std::make_unique<CExecSigSelect>(n); });
}
