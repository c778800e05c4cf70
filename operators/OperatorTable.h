#pragma once

#include "schema/DisplayObjectFactory.h"
#include "schema/OperatorDescriptor.h"

#include <memory>
#include <type_traits>

class CExecBlock;

// The creator of a table row: the object header's input count for the classes whose count the
// user edits, the class's own construction otherwise.
template <class T>
std::unique_ptr<CDisplayObject> CreateTableOperator(const OperatorDescriptor& descriptor,
                                                    const DisplayObjectCreateArgs& args)
{
    if constexpr (std::is_constructible_v<T, uint32_t>)
        return std::make_unique<T>(InputCountFromHeader(descriptor, args.inputs));
    else
        return std::make_unique<T>();
}

// The execution block of a row, made from the input count where the block takes one.
template <class Block> std::unique_ptr<CExecBlock> MakeTableBlock(uint32_t inputs)
{
    if constexpr (std::is_constructible_v<Block, uint32_t>)
        return std::make_unique<Block>(inputs);
    else
        return std::make_unique<Block>();
}
