#include "bootmend/BootmendStrings.h"

#include "platform/StringTable.h"

namespace BootmendStrings {
namespace {

constexpr const char* kTitle = "KTX4100 Bootmend";

bool InSubset(int id)
{
    // The link's failure (80), the refused command, the wrong password and the timer failure are
    // worded as the workbench words them, so that no result of the link shows an empty box.
    return id == 80 || (id >= 28675 && id <= 28686) || id == 28688 || (id >= 28736 && id <= 28767) ||
           id == 29183 || (id >= 29456 && id <= 29459);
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
