/*
 * Leads from a message record back to the drawing. LocateMessageObjects selects the recorded
 * objects that still match and unites their bounds, and ComputeLocateScroll turns such a rectangle
 * into a scroll target, or into nothing when the view is already close enough.
 */
#include "schema/SchemaProcessing.h"

#include "platform/Reporting.h"
#include "schema/DisplayObject.h"
#include "schema/SchemaDoc.h"

#include <algorithm>
#include <cstdint>

namespace {
constexpr int kCouldNotLocate = 29459;
} // namespace

std::optional<CRect> CSchemaProcessing::LocateMessageObjects(const CMessageRecord& record)
{
    m_doc.DeselectAll();
    std::optional<CRect> united;
    for (const auto& [index, typeCode] : record.m_objects) {
        if (index < 0 || static_cast<size_t>(index) >= m_doc.GetObjectCount())
            continue;
        CDisplayObject* object = m_doc.GetObjectAt(static_cast<size_t>(index));
        // After an edit the index may hold another object. The type test drops it unless the types
        // happen to agree.
        if (object->GetTypeId() != typeCode)
            continue;
        object->Select();
        const CRect& b = object->GetBoundingRect();
        if (!united) {
            united = b;
        } else {
            united->left = std::min(united->left, b.left);
            united->top = std::min(united->top, b.top);
            united->right = std::max(united->right, b.right);
            united->bottom = std::max(united->bottom, b.bottom);
        }
    }
    if (!united)
        ReportErrorById(kCouldNotLocate);
    return united;
}

std::optional<CPoint> CSchemaProcessing::ComputeLocateScroll(const CRect& located, CPoint viewSize,
                                                             CPoint current)
{
    // The sum is taken in 64 bits because two large 32-bit coordinates could overflow.
    const int64_t cx = (static_cast<int64_t>(located.left) + located.right) / 2;
    const int64_t cy = (static_cast<int64_t>(located.top) + located.bottom) / 2;
    // For left 400, right 600 and a view 800 wide, the centre 500 less 400 gives 100. Near the
    // left or top edge the result would be negative and becomes 0.
    const int64_t x = std::max<int64_t>(0, cx - viewSize.x / 2);
    const int64_t y = std::max<int64_t>(0, cy - viewSize.y / 2);
    const CPoint target{static_cast<int32_t>(std::min<int64_t>(x, INT32_MAX)),
                        static_cast<int32_t>(std::min<int64_t>(y, INT32_MAX))};
    const int64_t dx = static_cast<int64_t>(target.x) - current.x;
    const int64_t dy = static_cast<int64_t>(target.y) - current.y;
    // A difference of exactly the slack does not scroll. When one axis exceeds it, the target is
    // returned for both axes.
    if (dx > kLocateScrollSlack || dx < -kLocateScrollSlack || dy > kLocateScrollSlack ||
        dy < -kLocateScrollSlack)
        return target;
    return std::nullopt;
}
