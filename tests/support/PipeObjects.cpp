/*
 * Unlinks the named shared-memory objects of one pipe number; results are ignored, so names that
 * do not exist are simply passed over.
 */
#include "support/PipeObjects.h"

#include "comm/PipeNames.h"

#include <sys/mman.h>
#include <unistd.h>

void RemovePipeObjects(int number)
{
    for (const char* base :
         {PipeNames::kMasterBlock, PipeNames::kSlaveBlock, PipeNames::kMasterMutex, PipeNames::kSlaveMutex,
          PipeNames::kMasterInitialized, PipeNames::kSlaveInitialized, "Vorlimant Automation Pipe Setup"})
        shm_unlink(PipeNames::SharedMemoryName(base, number).c_str());
}
