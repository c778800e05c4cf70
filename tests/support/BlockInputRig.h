#pragma once

#include "simulation/ExecBlock.h"

#include <memory>
#include <optional>
#include <vector>

// Feeds one execution block's inputs from cells the test owns and steps it on a test-chosen
// clock, so that time passes without waiting.
template <class Block> struct BlockInputRig
{
    BlockInputRig() : block(std::make_unique<Block>()), cells(block->GetInputCount()) {}
    explicit BlockInputRig(std::unique_ptr<Block> b) : block(std::move(b)), cells(block->GetInputCount()) {}

    // Connects an input to its cell and sets the value.
    void Set(uint32_t input, float value)
    {
        cells[input].store(value);
        block->ConnectInput(&cells[input], input);
    }
    void Disconnect(uint32_t input) { block->ConnectInput(nullptr, input); }
    float Out(uint32_t output = 0) const { return block->GetOutputValue(output); }
    float StepAt(uint32_t nowMs)
    {
        block->Step(nowMs);
        return Out();
    }

    std::unique_ptr<Block> block;
    std::vector<ExecValueCell> cells;
};
