/*
 * Makes display operators from type codes: a code is looked up for its starting channel, the
 * object factory builds the object, and the result is narrowed to an operation and placed. The
 * listing function runs the same path over the artwork entries and keeps the codes that yield an
 * operator.
 */
#include "support/PlacedOperators.h"

#include "operators/RegisterOperators.h"
#include "res/ArtworkTable.h"
#include "schema/DisplayObjectFactory.h"

#include <map>

int16_t FirstHardwareChannel(int typeCode)
{
    static const std::map<int, int16_t> channels = {{8208, 0x600}, {8209, 0x700}, {8210, 0x400},
                                                    {8211, 0x300}, {8212, 0x500}, {8213, 0x200},
                                                    {8215, 0x800}, {8216, 0x902}, {8217, 0xA01}};
    const auto it = channels.find(typeCode);
    return it == channels.end() ? -1 : it->second;
}

std::unique_ptr<CDisplayOperation> MakePlacedOperator(int typeCode, CPoint origin)
{
    RegisterAllOperators();
    DisplayObjectCreateArgs args;
    args.channelCode = FirstHardwareChannel(typeCode);
    args.number = 1;
    std::unique_ptr<CDisplayObject> object = CreateDisplayObject(typeCode, args);
    if (!object || !object->ToDisplayOperation())
        return nullptr;
    // The check above has to come first: after release() no owner is left, so a null conversion
    // here would leak the object.
    std::unique_ptr<CDisplayOperation> op(object.release()->ToDisplayOperation());
    op->PlaceAt(origin);
    return op;
}

std::vector<int> BuiltOperatorKinds()
{
    RegisterAllOperators();
    std::vector<int> kinds;
    for (const ArtworkEntry& e : AllArtwork())
        if (IsRegisteredTypeCode(e.typeCode) && MakePlacedOperator(e.typeCode, CPoint{0, 0}))
            kinds.push_back(e.typeCode);
    return kinds;
}
