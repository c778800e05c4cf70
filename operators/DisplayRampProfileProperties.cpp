/*
 * Connects the ramp profile's name and eleven points to the property dialog and the listing. Build
 * makes one text control for the name and one per point; Apply finds them again by position and
 * label and hands the applied point texts to ApplyPoints. That method parses them into a copy of
 * the points, checks the times of the whole copy and stores it only when no rule is broken.
 */
#include "operators/DisplayRampProfile.h"

#include "platform/Reporting.h"
#include "schema/OperatorProperties.h"

namespace {
constexpr int kTimesNotSequentialMessage = 28695;
constexpr int kTimeNegativeMessage = 28702;
constexpr int kTimeAboveEightHoursMessage = 28723;
// The limits of a point's time t, typed as "t, y"; y may be any number.
constexpr PropertyLimits kPointTimeLimits = property_limits::Between(
    0.0, 28800.0, "s", "for the time t of \"t, y\", not before the previous point's t; y may be any number");
const char* const kNameLabel = "Object name";

// Build and Apply both take the label from here, so the one Apply looks up matches the one Build
// gave. Points count from 0.
std::string PointLabel(size_t index)
{
    return "(t, y) value " + std::to_string(index);
}

// The first refusal of a set of points, or 0.
int CheckTimes(const CDisplayRampProfile::Points& points)
{
    // The order of the tests decides the message. Times 0, 10, 5 stop at point 2 with 28695. A
    // negative time is reported as such only at point 0, since a later one is already below its
    // predecessor. Equal neighbouring times pass, and so does exactly 28800.
    for (size_t i = 0; i < points.size(); ++i) {
        const float t = points[i].t;
        if (i > 0 && t < points[i - 1].t)
            return kTimesNotSequentialMessage;
        if (t < kPointTimeLimits.lower)
            return kTimeNegativeMessage;
        if (t > kPointTimeLimits.upper)
            return kTimeAboveEightHoursMessage;
    }
    return 0;
}

// The eleven points are checked together after every entry is parsed, so the ramp declares its
// properties in a class of its own rather than row by row.
class CRampProfileProperties final : public IOperatorProperties
{
public:
    PropertyList Build(const CDisplayOperation& base) const override
    {
        // The cast relies on being given a ramp profile, which holds when the operator passed in
        // is the one whose Properties() returned this object.
        const auto& op = static_cast<const CDisplayRampProfile&>(base);
        PropertyList list;
        list.push_back(std::make_unique<CObjPropEditStr>(kNameLabel, op.GetName()));
        for (size_t i = 0; i < CDisplayRampProfile::kPoints; ++i)
            list.push_back(std::make_unique<CObjPropEditStr>(
                PointLabel(i), CDisplayRampProfile::FormatPoint(op.GetPoints()[i])));
        return list;
    }

    PropertyApplyResult Apply(CDisplayOperation& base, PropertyList& list) const override
    {
        using operator_properties::ControlAt;
        auto& op = static_cast<CDisplayRampProfile&>(base);
        PropertyApplyResult result = PropertyApplyResult::unchanged;
        if (CObjectProperty* control = ControlAt(list, 0, kNameLabel); control && control->IsApplied())
            if (auto* text = ToObjPropEditStr(control)) {
                // The name is set before the points are checked, so it stays changed even when
                // they are refused.
                op.SetName(text->GetText());
                result = PropertyApplyResult::changed;
            }
        // A null entry means "not applied". The others point at text owned by the controls in the
        // list, so they are valid only while the list is.
        std::array<const std::string*, CDisplayRampProfile::kPoints> entries{};
        for (size_t i = 0; i < entries.size(); ++i) {
            const std::string label = PointLabel(i);
            // Control 0 is the name, so point i is control i + 1.
            CObjectProperty* control = ControlAt(list, i + 1, label.c_str());
            if (control == nullptr || !control->IsApplied())
                continue;
            if (auto* text = ToObjPropEditStr(control))
                entries[i] = &text->GetText();
        }
        return Combine(result, op.ApplyPoints(entries));
    }

    std::vector<const PropertyLimits*> ControlLimits(const CDisplayOperation& /*op*/) const override
    {
        // Must run parallel to Build's list: a null for the name, which has no limits, then the
        // same time limits for the eleven points.
        std::vector<const PropertyLimits*> limits{nullptr};
        limits.resize(1 + CDisplayRampProfile::kPoints, &kPointTimeLimits);
        return limits;
    }

    std::vector<std::string> Listing(const CDisplayOperation& base) const override
    {
        using operator_properties::ListNumber;
        const auto& op = static_cast<const CDisplayRampProfile&>(base);
        std::vector<std::string> lines{"Object name: " + op.GetName()};
        for (size_t i = 0; i < CDisplayRampProfile::kPoints; ++i) {
            const CDisplayRampProfile::Point& p = op.GetPoints()[i];
            lines.push_back("(t, y) value:  " + std::to_string(i) + ":  " + ListNumber(p.t, 6) + ", " +
                            ListNumber(p.y, 6));
        }
        return lines;
    }
};
} // namespace

PropertyApplyResult CDisplayRampProfile::ApplyPoints(const std::array<const std::string*, kPoints>& entries)
{
    // Entries that are not applied keep their stored point but still take part in the check. With
    // the default points, typing "35, 5" for point 2 is refused because point 3 lies at 30, and
    // m_points is untouched.
    Points points = m_points;
    bool applied = false;
    for (size_t i = 0; i < kPoints; ++i) {
        if (entries[i] == nullptr)
            continue;
        points[i] = ParsePoint(*entries[i]);
        applied = true;
    }
    // Leaving here also means that the stored points are not checked when nothing was applied.
    if (!applied)
        return PropertyApplyResult::unchanged;
    if (const int refusal = CheckTimes(points); refusal != 0) {
        ReportErrorById(refusal);
        return PropertyApplyResult::invalid;
    }
    m_points = points;
    return PropertyApplyResult::changed;
}

const IOperatorProperties& CDisplayRampProfile::Properties() const
{
    // One object serves every ramp profile: it has no data of its own and receives the operator
    // with each call.
    static const CRampProfileProperties properties;
    return properties;
}
