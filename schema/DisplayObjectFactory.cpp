/*
 * Maps type codes to functions that create schema objects, using one process-wide table guarded by
 * a reader-writer lock. Registration fills the slots and must come before creation, since an empty
 * slot yields null. The sorted code list decides what may be registered, while the table tells
 * what can be built.
 */
#include "schema/DisplayObjectFactory.h"

#include "schema/DisplayObject.h"
#include "schema/DisplaySignal.h"
#include "schema/DisplayTextBlock.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <mutex>
#include <shared_mutex>

namespace {
// Every object type code the schema file format knows, sorted.
constexpr int kSchemaTypeCodes[] = {
    8193, 8194, 8195, 8196, 8197, 8199, 8208, 8209, 8210, 8211, 8212, 8213, 8214, 8215, 8216,
    8217, 8219, 8220, 8224, 8225, 8226, 8227, 8228, 8229, 8240, 8241, 8242, 8243, 8244, 8245,
    8246, 8247, 8256, 8257, 8258, 8259, 8260, 8261, 8262, 8263, 8272, 8273, 8274, 8275, 8276,
    8277, 8278, 8279, 8288, 8289, 8290, 8291, 8292, 8293, 8294, 8295, 8304, 8305, 8306, 8307,
    8308, 8309, 8310, 8311, 8312, 8313, 8314, 8315, 8316, 8320, 8336, 8337, 8338, 8339, 8340,
    8341, 8342, 8343, 8344, 8352, 8448, 8449, 8450, 8451, 8452, 8453, 8454, 8704,
};

// Every code lies in 8192..8703+1; a flat table indexed from the first keeps the reader's
// per-object lookup a single array access.
constexpr int kFirstCode = 8192;
// Both ends count, so 8704 - 8192 + 1 gives 513 slots and 8704 lands in the last one.
constexpr int kCodeSpan = 8704 - kFirstCode + 1;

struct Registry
{
    std::shared_mutex lock;
    std::array<DisplayObjectCreator, kCodeSpan> creators;
};

Registry& TheRegistry()
{
    // Built on the first call, which C++ makes thread-safe, so registration does not depend on the
    // order of static initialisation.
    static Registry registry;
    return registry;
}

bool InSpan(int typeCode)
{
    return typeCode >= kFirstCode && typeCode < kFirstCode + kCodeSpan;
}
} // namespace

void RegisterDisplayObjectType(int typeCode, DisplayObjectCreator creator)
{
    // Also keeps the index below inside the array, because the listed codes all lie within the
    // span.
    if (!IsSchemaTypeCode(typeCode))
        return;
    Registry& r = TheRegistry();
    std::unique_lock guard(r.lock);
    r.creators[static_cast<size_t>(typeCode - kFirstCode)] = std::move(creator);
}

std::unique_ptr<CDisplayObject> CreateDisplayObject(int typeCode, const DisplayObjectCreateArgs& args)
{
    if (!InSpan(typeCode))
        return nullptr;
    Registry& r = TheRegistry();
    DisplayObjectCreator creator;
    {
        std::shared_lock guard(r.lock);
        // The creator is copied under the lock and run after its release, so a creator may itself
        // use the registry without deadlock.
        creator = r.creators[static_cast<size_t>(typeCode - kFirstCode)];
    }
    return creator ? creator(args) : nullptr;
}

bool IsRegisteredTypeCode(int typeCode)
{
    if (!InSpan(typeCode))
        return false;
    Registry& r = TheRegistry();
    std::shared_lock guard(r.lock);
    return static_cast<bool>(r.creators[static_cast<size_t>(typeCode - kFirstCode)]);
}

bool IsSchemaTypeCode(int typeCode)
{
    // Binary search needs the list in ascending order, so a new code must go in its sorted place.
    return std::binary_search(std::begin(kSchemaTypeCodes), std::end(kSchemaTypeCodes), typeCode);
}

void RegisterAllSchemaObjects()
{
    RegisterDisplayObjectType(kSignalWireTypeCode, [](const DisplayObjectCreateArgs& args) {
        return std::make_unique<CDisplaySignal>(args.origin);
    });
    RegisterDisplayObjectType(kTextBlockTypeCode, [](const DisplayObjectCreateArgs& args) {
        return std::make_unique<CDisplayTextBlock>(args.origin);
    });
}
