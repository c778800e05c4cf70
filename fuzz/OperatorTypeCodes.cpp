/*
 * Finds the operators by trial: every registered 16-bit code is used to create a throwaway object,
 * and the code is kept if that object converts to a display operation.
 */
#include "fuzz/OperatorTypeCodes.h"

#include "schema/DisplayObject.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/PinRecord.h"

#include <memory>

std::vector<int> RegisteredOperatorTypeCodes()
{
    std::vector<int> codes;
    for (int code = 0; code <= 0xFFFF; ++code) {
        if (!IsRegisteredTypeCode(code))
            continue;
        DisplayObjectCreateArgs args;
        args.inputs = 2;
        args.pinKind = SIGNAL_ANALOG;
        const std::unique_ptr<CDisplayObject> probe = CreateDisplayObject(code, args);
        if (probe && probe->ToDisplayOperation() != nullptr)
            codes.push_back(code);
    }
    return codes;
}
