#pragma once

#include "platform/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

// Dialog-control class atoms and window styles carried in each property's item template, so
// that the stored layout of a property list matches what the dialog builds.
inline constexpr uint32_t kControlClassButton = 0x80;
inline constexpr uint32_t kControlClassEdit = 0x81;
inline constexpr uint32_t kControlClassStatic = 0x82;
inline constexpr uint32_t kControlClassScrollBar = 0x84;
inline constexpr uint32_t kControlClassComboBox = 0x85;

inline constexpr uint32_t kStyleChild = 0x40000000;
inline constexpr uint32_t kStyleVisible = 0x10000000;
inline constexpr uint32_t kStyleTabStop = 0x00010000;
inline constexpr uint32_t kStyleVScroll = 0x00200000;
inline constexpr uint32_t kEditAutoHScroll = 0x0080;
inline constexpr uint32_t kButtonAutoCheckBox = 0x0003;
inline constexpr uint32_t kButtonFlat = 0x8000;
inline constexpr uint32_t kComboDropDown = 0x0002;
inline constexpr uint32_t kComboDropDownList = 0x0003;

// A control's entry in the dialog template.
struct PropertyItemTemplate
{
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    uint16_t id = 0;
};

class CObjPropStatic;
class CObjPropEditStr;
class CObjPropEditNum;
class CObjPropBool;
class CObjPropCombo;

// One parameter of an operator as the generic property dialog shows it: a label in the left
// column and a control in the right one. The dialog exchanges the values; the operator validates
// and applies them in ApplyProperties.
class CObjectProperty
{
public:
    CObjectProperty(std::string label, uint32_t classAtom) : m_label(std::move(label)), m_classAtom(classAtom)
    {
    }
    virtual ~CObjectProperty() = default;
    CObjectProperty(const CObjectProperty&) = delete;
    CObjectProperty& operator=(const CObjectProperty&) = delete;

    // Fills the item template at the rectangle with the given control id and the kind's style.
    bool FillItemTemplate(uint16_t id, const CRect& rect);
    virtual uint32_t GetStyle() const = 0;
    // The kind's class name, as the run-time class information gives it.
    virtual const char* GetClassName() const = 0;

    const std::string& GetLabel() const { return m_label; }
    uint32_t GetClassAtom() const { return m_classAtom; }
    const PropertyItemTemplate& GetItemTemplate() const { return m_item; }
    bool IsApplied() const { return m_applied != 0; }
    void SetApplied(bool on) { m_applied = on ? 1 : 0; }

    virtual CObjPropStatic* ToObjPropStatic() { return nullptr; }
    virtual CObjPropEditStr* ToObjPropEditStr() { return nullptr; }
    virtual CObjPropEditNum* ToObjPropEditNum() { return nullptr; }
    virtual CObjPropBool* ToObjPropBool() { return nullptr; }
    virtual CObjPropCombo* ToObjPropCombo() { return nullptr; }

private:
    PropertyItemTemplate m_item;
    std::string m_label;
    uint32_t m_classAtom;
    uint8_t m_applied = 0;
};

// Text shown only.
class CObjPropStatic : public CObjectProperty
{
public:
    CObjPropStatic(std::string label, std::string text)
        : CObjectProperty(std::move(label), kControlClassStatic), m_text(std::move(text))
    {
    }
    uint32_t GetStyle() const override { return kStyleChild | kStyleVisible; }
    const char* GetClassName() const override { return "CObjPropStatic"; }
    CObjPropStatic* ToObjPropStatic() override { return this; }

    const std::string& GetText() const { return m_text; }
    void SetText(std::string text) { m_text = std::move(text); }

protected:
    CObjPropStatic(std::string label, std::string text, uint32_t classAtom)
        : CObjectProperty(std::move(label), classAtom), m_text(std::move(text))
    {
    }
    std::string m_text;
};

// Free text, exchanged as a string. The extra integer (256 for the alphanumeric display's texts)
// is carried for the operator; the dialog does not use it.
class CObjPropEditStr : public CObjPropStatic
{
public:
    CObjPropEditStr(std::string label, std::string text, int extra = 0)
        : CObjPropStatic(std::move(label), std::move(text), kControlClassEdit), m_extra(extra)
    {
    }
    uint32_t GetStyle() const override
    {
        return kStyleChild | kStyleVisible | kStyleTabStop | kEditAutoHScroll;
    }
    const char* GetClassName() const override { return "CObjPropEditStr"; }
    CObjPropEditStr* ToObjPropEditStr() override { return this; }
    int GetExtra() const { return m_extra; }

private:
    int m_extra;
};

// A number. The value is kept as a double so that limits such as 28,800,000 ms can refuse
// 28,800,001, which a single-precision value cannot tell apart.
class CObjPropEditNum : public CObjectProperty
{
public:
    CObjPropEditNum(std::string label, double value, int precision);
    uint32_t GetStyle() const override
    {
        return kStyleChild | kStyleVisible | kStyleTabStop | kEditAutoHScroll;
    }
    const char* GetClassName() const override { return "CObjPropEditNum"; }
    CObjPropEditNum* ToObjPropEditNum() override { return this; }

    // The text of a value: general format with the precision's significant digits; precision 0
    // writes a plain integer, so that counts read 12 and not 1e+01.
    static std::string FormatValue(double value, int precision);
    // Parses a whole text as a finite number (blanks around it allowed); false for anything else.
    static bool ParseValue(const std::string& text, double& value);

    const std::string& GetText() const { return m_text; }
    double GetValue() const { return m_value; }
    void SetValue(double value) { m_value = value; }
    // The dialog's exchange: false (value unchanged) when the text is no number.
    bool SetFromText(const std::string& text);

private:
    std::string m_text;
    double m_value;
};

class CObjPropBool : public CObjectProperty
{
public:
    CObjPropBool(std::string label, int value)
        : CObjectProperty(std::move(label), kControlClassButton), m_value(value)
    {
    }
    uint32_t GetStyle() const override
    {
        return kStyleChild | kStyleVisible | kStyleTabStop | kButtonFlat | kButtonAutoCheckBox;
    }
    const char* GetClassName() const override { return "CObjPropBool"; }
    CObjPropBool* ToObjPropBool() override { return this; }
    int GetValue() const { return m_value; }
    void SetValue(int value) { m_value = value; }

private:
    int m_value;
};

// A choice list: a drop list exchanges the selected index, an editable combo its text.
class CObjPropCombo : public CObjectProperty
{
public:
    CObjPropCombo(std::string label, int selected, std::vector<std::string> choices, bool dropList,
                  std::string text = {})
        : CObjectProperty(std::move(label), kControlClassComboBox), m_choices(std::move(choices)),
          m_selected(selected), m_dropList(dropList ? 1 : 0), m_text(std::move(text))
    {
    }
    uint32_t GetStyle() const override;
    const char* GetClassName() const override { return "CObjPropCombo"; }
    CObjPropCombo* ToObjPropCombo() override { return this; }

    const std::vector<std::string>& GetChoices() const { return m_choices; }
    int GetSelected() const { return m_selected; }
    void SetSelected(int index) { m_selected = index; }
    // The selected index names an entry of the list (a drop list may be left with none).
    bool HasEntrySelected() const
    {
        return m_selected >= 0 && static_cast<size_t>(m_selected) < m_choices.size();
    }
    bool IsDropList() const { return m_dropList != 0; }
    const std::string& GetText() const { return m_text; }
    void SetText(std::string text) { m_text = std::move(text); }

private:
    std::vector<std::string> m_choices;
    int m_selected;
    uint8_t m_dropList;
    std::string m_text;
};

// Null for another kind (the operators read their values back through these).
inline CObjPropEditStr* ToObjPropEditStr(CObjectProperty* p)
{
    return p ? p->ToObjPropEditStr() : nullptr;
}
inline CObjPropEditNum* ToObjPropEditNum(CObjectProperty* p)
{
    return p ? p->ToObjPropEditNum() : nullptr;
}
inline CObjPropBool* ToObjPropBool(CObjectProperty* p)
{
    return p ? p->ToObjPropBool() : nullptr;
}
inline CObjPropCombo* ToObjPropCombo(CObjectProperty* p)
{
    return p ? p->ToObjPropCombo() : nullptr;
}
