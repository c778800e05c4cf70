#pragma once

#include "schema/PinRecord.h"

#include <cstdint>
#include <memory>
#include <span>

class CDisplayObject;
class CExecBlock;
class DrawContext;
struct CRect;
struct ArtworkEntry;
struct DisplayObjectCreateArgs;

enum class OutlineKind
{
    triangle = 1, // pointing right
    rectangle = 2,
};

// How an operator checks that its inputs are wired.
enum class ConnectionRule
{
    base,       // the operator base's rule (error, warning or fine)
    bothInputs, // inputs 0 and 1 must both be linked, else 28931
    allInputs,  // every input must be linked, else 28931
    // the row's requiredInputs first inputs must be linked (else 28931), then the base rule
    leadingInputs,
};

// The pins of a new operator and the sides they stand on (0: the operator has no pins of the kind).
struct OperatorPins
{
    uint32_t inputs = 0;
    uint32_t outputs = 0;
    // SIGNAL_ANALOG or SIGNAL_DIGITAL; 0 where each instance chooses (the delay's kinds).
    uint16_t signalType = 0;
    uint16_t inputSide = 0;
    uint16_t outputSide = 0;
    OutlineKind outline = OutlineKind::rectangle;
    // The range the user may choose the input count from; both 0 when the count is fixed. A
    // file's object header must give a count within it.
    uint32_t minInputs = 0;
    uint32_t maxInputs = 0;

    bool InputsEditable() const { return maxInputs != 0; }
};

// The controller memory an operator takes: base + perInput * inputs. Classes whose size depends
// on their own fields (delay scans, display samples) override GetMemorySize instead.
struct OperatorMemory
{
    int base = 0;
    int perInput = 0;
};

// One row of an operator family's table: everything that sets a class apart from its siblings
// except its behaviour. The picture sizes are the artwork table's entry of the type code.
// Draws a body picture into the rectangle, mirrored when asked.
using PaintArt = void (*)(DrawContext& dc, const CRect& body, bool mirrored);

struct OperatorDescriptor
{
    using Creator = std::unique_ptr<CDisplayObject> (*)(const OperatorDescriptor&,
                                                        const DisplayObjectCreateArgs&);

    int typeCode = 0;
    const char* typeName = "";
    // The name of the digital kind, where one type code comes in an analog and a digital kind.
    const char* digitalTypeName = nullptr;
    // The string-table id of the status-bar (fly-by) text and the property dialog's description.
    int statusTextId = 0;
    int helpContextId = 0;
    OperatorMemory memory{};
    uint16_t requiredVersion = 0;
    OperatorPins pins{};
    // 1: rotation turns the pin sides clockwise; 0: it mirrors them.
    uint8_t rotationMode = 0;
    bool printBitmap = false;
    int listingLines = 1;
    ConnectionRule connection = ConnectionRule::base;
    // leadingInputs: how many of the first inputs must be linked.
    uint32_t requiredInputs = 0;
    // Makes an instance for the type-code factory (file reader, insert commands).
    Creator create = nullptr;
    // The execution block of a class whose block needs nothing but the input count; the operator
    // base gives it the initial output values. Null where the class builds its block itself.
    std::unique_ptr<CExecBlock> (*makeBlock)(uint32_t inputs) = nullptr;
    // The body picture (mirrored when asked), drawn to fill the body it is given; null for none.
    PaintArt art = nullptr;

    // The picture sizes of the type; null when the artwork table has no entry.
    const ArtworkEntry* Pictures() const;
};

// Registers every row of a family table with the type-code factory.
void RegisterOperatorDescriptors(std::span<const OperatorDescriptor> table);
// Registers one row (for families whose rows carry more than the common part).
void RegisterOperatorDescriptor(const OperatorDescriptor& descriptor);

// The input count for a new instance: the row's when the header gives none (an insert command) or
// the count is fixed; otherwise the header's, which must lie within the row's range (throws
// CArchiveException naming the kind of object, a damaged file must not size a pin array).
uint32_t InputCountFromHeader(const OperatorDescriptor& descriptor, uint32_t headerInputs,
                              const char* kind = "operator");

// The row of a type code in a table; null when it has none.
const OperatorDescriptor* FindDescriptor(std::span<const OperatorDescriptor> table, int typeCode);
