/*
 * Keeps a curve of (x, y) breakpoints and lets each be edited as one "x, y" text.
 * CCharacterizerProperties builds the controls from PointText and, on Apply, parses the edited
 * ones with ParsePointText into copies that replace the curve only if x never falls. The name is
 * control 0 and point i is control i + 1, an order that Build, Apply and ControlLimits share.
 */
#include "operators/DisplayCharacterizer.h"

#include "operators/ConditioningOperators.h"
#include "operators/OperatorPropertyRules.h"
#include "platform/Archive.h"
#include "platform/LeadingNumber.h"
#include "platform/Reporting.h"
#include "schema/ObjectProperty.h"
#include "simulation/ExecConditioningBlocks.h"

#include <iomanip>
#include <locale>
#include <sstream>
#include <tuple>

namespace {

std::string SixDigits(float value)
{
    std::ostringstream out;
    // The classic locale keeps the decimal point a dot. A decimal comma would be taken for the
    // separator between x and y when the text is parsed again.
    out.imbue(std::locale::classic());
    out << std::setprecision(6) << value;
    return out.str();
}

// Build and Apply both take the label from here, because Apply looks a control up by position and
// label together.
std::string PointLabel(size_t index)
{
    return "(x, y) value " + std::to_string(index);
}

// The name as the usual row; the breakpoints all at once, so that a refused set changes none.
class CCharacterizerProperties final : public IOperatorProperties
{
public:
    PropertyList Build(const CDisplayOperation& base) const override
    {
        // The unchecked cast holds because only CDisplayCharacterizer::Properties hands this
        // object out.
        const auto& op = static_cast<const CDisplayCharacterizer&>(base);
        PropertyList list = m_name.Build(op);
        for (size_t i = 0; i < CDisplayCharacterizer::kPoints; ++i)
            list.push_back(std::make_unique<CObjPropEditStr>(PointLabel(i), op.PointText(i)));
        return list;
    }

    PropertyApplyResult Apply(CDisplayOperation& base, PropertyList& list) const override
    {
        auto& op = static_cast<CDisplayCharacterizer&>(base);
        PropertyApplyResult result = m_name.Apply(op, list);
        // Work starts from the stored floats, so a point that was not edited keeps its full
        // precision instead of its six-digit text.
        std::array<float, CDisplayCharacterizer::kPoints> x = op.m_pointX;
        std::array<float, CDisplayCharacterizer::kPoints> y = op.m_pointY;
        bool edited = false;
        for (size_t i = 0; i < CDisplayCharacterizer::kPoints; ++i) {
            CObjectProperty* control = operator_properties::ControlAt(list, i + 1, PointLabel(i).c_str());
            CObjPropEditStr* text = control != nullptr ? ToObjPropEditStr(control) : nullptr;
            if (text == nullptr || !text->IsApplied())
                continue;
            std::tie(x[i], y[i]) = CDisplayCharacterizer::ParsePointText(text->GetText());
            edited = true;
        }
        if (!edited)
            return result;
        // The whole curve is checked, since one edited point can fall out of order with an
        // unedited neighbour.
        for (size_t i = 1; i < CDisplayCharacterizer::kPoints; ++i) {
            // Written as a negation so that a NaN is refused too. Equal x values pass, which
            // allows a vertical step. With x at 0, 0.5 and 1, moving the middle one to 1.2 fails
            // because 1 is below it.
            if (!(x[i] >= x[i - 1])) {
                ReportErrorById(CDisplayCharacterizer::kNotSequentialMessage);
                // The name has already been applied by now; the refusal covers the points only.
                return Combine(result, PropertyApplyResult::invalid);
            }
        }
        // Has to be computed before the arrays are overwritten below.
        const bool differs = x != op.m_pointX || y != op.m_pointY;
        op.m_pointX = x;
        op.m_pointY = y;
        return Combine(result, ChangedIf(differs));
    }

    std::vector<const PropertyLimits*> ControlLimits(const CDisplayOperation& /*op*/) const override
    {
        static constexpr PropertyLimits kPointLimits = property_limits::AnyNumber(
            "", "x and y of \"x, y\" may be any numbers; x not below the previous point's x");
        // The null entry stands for the name, which has no limits; resize then fills in the same
        // pointer for each point.
        std::vector<const PropertyLimits*> limits{nullptr};
        limits.resize(1 + CDisplayCharacterizer::kPoints, &kPointLimits);
        return limits;
    }

    std::vector<std::string> Listing(const CDisplayOperation& base) const override
    {
        const auto& op = static_cast<const CDisplayCharacterizer&>(base);
        std::vector<std::string> lines = m_name.Listing(op);
        for (size_t i = 0; i < CDisplayCharacterizer::kPoints; ++i)
            lines.push_back("(x, y) value:  " + std::to_string(i) + ":  " + SixDigits(op.m_pointX[i]) + ", " +
                            SixDigits(op.m_pointY[i]));
        return lines;
    }

private:
    OperatorPropertyTable<CDisplayCharacterizer> m_name{NameProperty<CDisplayCharacterizer>()};
};

} // namespace

CDisplayCharacterizer::CDisplayCharacterizer() : CDisplayOperation(ConditioningRow(kTypeCode), 1)
{
    // Starts as a straight line with y equal to x in steps of 0.5, so point 4 is (2, 2). The
    // rising x values already meet the order that Apply demands.
    for (size_t i = 0; i < kPoints; ++i) {
        m_pointX[i] = 0.5f * static_cast<float>(i);
        m_pointY[i] = m_pointX[i];
    }
}

void CDisplayCharacterizer::Serialize(CArchive& ar)
{
    CDisplayOperation::Serialize(ar);
    if (ar.IsStoring()) {
        // Two zero words precede the points. The reader discards two in the same place, so
        // dropping them on either side would shift every point.
        ar.WriteU32(0);
        ar.WriteU32(0);
        for (size_t i = 0; i < kPoints; ++i) {
            ar.WriteFloat(m_pointX[i]);
            ar.WriteFloat(m_pointY[i]);
        }
        return;
    }
    ar.ReadU32();
    ar.ReadU32();
    for (size_t i = 0; i < kPoints; ++i) {
        m_pointX[i] = ar.ReadFloat();
        m_pointY[i] = ar.ReadFloat();
    }
}

CDisplayOperation& CDisplayCharacterizer::CopyFrom(const CDisplayOperation& other)
{
    CDisplayOperation::CopyFrom(other);
    if (const auto* curve = dynamic_cast<const CDisplayCharacterizer*>(&other)) {
        m_pointX = curve->m_pointX;
        m_pointY = curve->m_pointY;
    }
    return *this;
}

std::unique_ptr<CExecBlock> CDisplayCharacterizer::CreateSimObject()
{
    auto block = std::make_unique<CExecCharacterizer>();
    // Whole arrays are copied, so later edits to the curve do not change a block already made.
    block->m_pointX = m_pointX;
    block->m_pointY = m_pointY;
    return property_rules::AdoptSimBlock(*this, std::move(block));
}

const IOperatorProperties& CDisplayCharacterizer::Properties() const
{
    static const CCharacterizerProperties properties;
    return properties;
}

std::string CDisplayCharacterizer::PointText(size_t index) const
{
    return index < kPoints ? SixDigits(m_pointX[index]) + ", " + SixDigits(m_pointY[index]) : std::string();
}

std::pair<float, float> CDisplayCharacterizer::ParsePointText(const std::string& text)
{
    const size_t comma = text.find(',');
    // Without a comma the length is npos and the whole text is parsed, so "3" gives (3, 3), while
    // "2, 5" gives (2, 5).
    const auto x = static_cast<float>(ParseLeadingNumber(std::string_view(text).substr(0, comma)));
    if (comma == std::string::npos)
        return {x, x};
    return {x, static_cast<float>(ParseLeadingNumber(std::string_view(text).substr(comma + 1)))};
}
