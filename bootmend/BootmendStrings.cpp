#include "bootmend/BootmendStrings.h"

#include "platform/StringTable.h"

namespace BootmendStrings {
namespace {

constexpr const char* kTitle = "KTX4100 Bootmend";

bool InSubset(int id)
{
    return (id >= 28675 && id <= 28683) || id == 28686 || (id >= 28736 && id <= 28767) || id == 29183 ||
           (id >= 29456 && id <= 29459);
}

} // namespace

bool Has(int id)
{
    return id == kFrameTitle || id == kAppTitle || (InSubset(id) && HasStringId(id));
}

std::string Load(int id)
{
    if (id == kFrameTitle || id == kAppTitle)
        return kTitle;
    return InSubset(id) ? LoadStringById(id) : std::string{};
}

} // namespace BootmendStrings
