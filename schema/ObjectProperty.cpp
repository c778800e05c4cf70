/*
 * Fills dialog item templates and converts numeric properties between value and text. Formatting
 * uses the classic locale and parsing is locale-independent, so the decimal point is the same both
 * ways. A rejected text leaves the stored value and text untouched.
 */
#include "schema/ObjectProperty.h"

#include <charconv>
#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

bool CObjectProperty::FillItemTemplate(uint16_t id, const CRect& rect)
{
    // Template coordinates are 16-bit, so the rectangle must fit that range.
    m_item.x = static_cast<int16_t>(rect.left);
    m_item.y = static_cast<int16_t>(rect.top);
    m_item.cx = static_cast<int16_t>(rect.Width());
    m_item.cy = static_cast<int16_t>(rect.Height());
    m_item.id = id;
    m_item.exStyle = 0;
    m_item.style = GetStyle();
    return true;
}

CObjPropEditNum::CObjPropEditNum(std::string label, double value, int precision)
    : CObjectProperty(std::move(label), kControlClassEdit), m_text(FormatValue(value, precision)),
      m_value(value)
{
}

std::string CObjPropEditNum::FormatValue(double value, int precision)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    // Infinities and NaN take the general branch. With precision 3, 1234.5 becomes 1.23e+03.
    if (precision <= 0 && std::isfinite(value))
        out << std::fixed << std::setprecision(0) << value;
    else
        out << std::setprecision(precision) << value;
    return out.str();
}

bool CObjPropEditNum::ParseValue(const std::string& text, double& value)
{
    size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return false;
    size_t end = text.find_last_not_of(" \t\r\n") + 1;
    // from_chars accepts no leading plus, so it is skipped; a lone "+" then leaves nothing and
    // fails.
    if (text[begin] == '+')
        ++begin;
    if (begin >= end)
        return false;
    double parsed = 0.0;
    const auto result = std::from_chars(text.data() + begin, text.data() + end, parsed);
    // The number must reach the end of the trimmed text: "12 ms" stops after 12 and is refused.
    // from_chars also reads "inf" and "nan", hence the finite test.
    if (result.ec != std::errc() || result.ptr != text.data() + end || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

bool CObjPropEditNum::SetFromText(const std::string& text)
{
    double parsed = 0.0;
    if (!ParseValue(text, parsed))
        return false;
    m_value = parsed;
    // Kept as typed, blanks included, not reformatted.
    m_text = text;
    return true;
}

uint32_t CObjPropCombo::GetStyle() const
{
    uint32_t style = kStyleChild | kStyleVisible | kStyleTabStop;
    style |= m_dropList ? kComboDropDownList : kComboDropDown;
    // Six or more choices get a scroll bar.
    if (m_choices.size() > 5)
        style |= kStyleVScroll;
    return style;
}
