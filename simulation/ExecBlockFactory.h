#pragma once

#include "simulation/ExecBlock.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

// Creates execution blocks by type code, as the execution-image reader needs them. Each block
// family registers its classes through an explicit Register... function that the program and
// every test call (no self-registering statics: static libraries would drop them).
class CExecBlockFactory
{
public:
    // inputCount is the stored input count of the image's block header; classes with a fixed
    // number of inputs ignore it.
    using Creator = std::function<std::unique_ptr<CExecBlock>(uint32_t inputCount)>;

    // Replaces an earlier registration of the same code.
    void Register(uint16_t typeCode, Creator creator);
    // Null when no class is registered for the code.
    std::unique_ptr<CExecBlock> Create(uint16_t typeCode, uint32_t inputCount) const;
    bool IsRegistered(uint16_t typeCode) const;

private:
    mutable std::mutex m_lock;
    std::map<uint16_t, Creator> m_creators;
};

// The process's factory, which the image reader uses unless it is handed another one.
CExecBlockFactory& TheExecBlockFactory();

// The most inputs a block with a variable input count may take from an image. Operators offer
// 2 to 6; anything far beyond is a damaged image.
inline constexpr uint32_t kMaxVariableInputs = 64;
