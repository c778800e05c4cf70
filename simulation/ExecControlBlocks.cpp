/*
 * Gives a block factory the creators of the controller block types, one for each type code. The
 * creators ignore their count argument, build the block with its default parameters and hand its
 * ownership to the caller.
 */
#include "simulation/ExecControlBlocks.h"

#include "simulation/ExecBlockFactory.h"
#include "simulation/ExecLeadLag.h"
#include "simulation/ExecPIDControl.h"
#include "simulation/ExecPIDwExternalFeedback.h"
#include "simulation/ExecSetpointTrack.h"

void RegisterExecControlBlocks(CExecBlockFactory& factory)
{
    factory.Register(ExecType::kPIDControl, [](uint32_t) { return std::make_unique<CExecPIDControl>(); });
    factory.Register(ExecType::kLeadLag, [](uint32_t) { return std::make_unique<CExecLeadLag>(); });
    factory.Register(ExecType::kSetpointTrack,
                     [](uint32_t) { return std::make_unique<CExecSetpointTrack>(); });
    factory.Register(ExecType::kPIDwExternalFeedback,
                     [](uint32_t) { return std::make_unique<CExecPIDwExternalFeedback>(); });
}
