/*
 * Edits a text block in place through a reference, so the block must outlive the dialog. The
 * constructor fills the controls from the block. Text, alignment and wrapping then stay in the
 * controls until OK copies them back, while the font button writes font and colour straight into
 * the block. Line ends are converted on the way in and on the way out, and two static helpers
 * translate between the block's font record and wxFont.
 */
#include "schema/ui/TextBlockDialog.h"

#include "platform/ui/WxDrawContext.h"
#include "platform/ui/WxText.h"
#include "schema/DisplayTextBlock.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/fontdlg.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace {
constexpr int kBoldWeight = 700;
constexpr int kNormalWeight = 400;

// The model keeps Windows line ends; the edit control uses "\n".
std::string ToEditText(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // The length check keeps text[i + 1] inside the string, so a CR at the very end is copied
        // like any other lone CR.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += text[i];
    }
    return out;
}

// Every LF gains a CR, so the input must hold bare "\n" line ends: "a\nb" becomes "a\r\nb".
std::string FromEditText(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}
} // namespace

wxFont CTextBlockDialog::ToWxFont(const LogFont& font)
{
    // Width 0 leaves the width to the font itself; the height is at least 1 pixel.
    wxFontInfo info(wxSize(0, std::max(1, font.CellHeight())));
    info.Family(wxFONTFAMILY_SWISS);
    // An empty name and these two names are not passed on, so the Swiss family alone picks the
    // face.
    if (!font.m_faceName.empty() && font.m_faceName != "MS Sans Serif" && font.m_faceName != "Small Fonts")
        info.FaceName(ToWxText(font.m_faceName));
    // A weight of 0 or less counts as not set.
    info.Weight(font.m_weight > 0 ? font.m_weight : kNormalWeight);
    info.Italic(font.m_italic != 0).Underlined(font.m_underline != 0).Strikethrough(font.m_strikeOut != 0);
    return wxFont(info);
}

LogFont CTextBlockDialog::FromWxFont(const wxFont& font)
{
    LogFont out;
    const wxSize pixels = font.GetPixelSize();
    // Negative because in a Windows LOGFONT a negative height means character height and a
    // positive one cell height.
    out.m_height = -std::max(1, pixels.y);
    // Weights above bold are capped, lighter ones pass unchanged: 900 becomes 700, 300 stays 300.
    out.m_weight = font.GetNumericWeight() >= kBoldWeight ? kBoldWeight : font.GetNumericWeight();
    out.m_italic = font.GetStyle() == wxFONTSTYLE_ITALIC ? 1 : 0;
    out.m_underline = font.GetUnderlined() ? 1 : 0;
    out.m_strikeOut = font.GetStrikethrough() ? 1 : 0;
    // Keeps one byte of kFaceNameSize free for a terminator.
    out.m_faceName = FromWxText(font.GetFaceName()).substr(0, LogFont::kFaceNameSize - 1);
    return out;
}

CTextBlockDialog::CTextBlockDialog(wxWindow* parent, CDisplayTextBlock& block)
    : wxDialog(parent, wxID_ANY, "Text Block Properties", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_block(block)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_text = new wxTextCtrl(this, ID_TEXT, ToWxText(ToEditText(block.GetText())), wxDefaultPosition,
                            wxSize(320, 140), wxTE_MULTILINE);
    m_text->SetFont(wxFont(wxFontInfo(8).Family(wxFONTFAMILY_SWISS)));
    top->Add(m_text, 1, wxEXPAND | wxALL, 8);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxButton(this, ID_FONT, "Font"), 0, wxRIGHT, 8);
    const wxString choices[] = {"Left", "Center", "Right"};
    m_alignment = new wxChoice(this, ID_ALIGNMENT, wxDefaultPosition, wxDefaultSize, 3, choices);
    const uint32_t format = block.GetFormat();
    // Center is tested first and so wins if both bits are set; neither bit means left.
    m_alignment->SetSelection((format & CDisplayTextBlock::kAlignCenter)  ? 1
                              : (format & CDisplayTextBlock::kAlignRight) ? 2
                                                                          : 0);
    row->Add(m_alignment, 0, wxRIGHT, 8);
    m_wrap = new wxCheckBox(this, ID_WRAP, "Auto Text-Wrapping");
    m_wrap->SetValue((format & CDisplayTextBlock::kWordBreak) != 0);
    row->Add(m_wrap, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(row, 0, wxLEFT | wxRIGHT, 8);
    top->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);

    Bind(wxEVT_BUTTON, &CTextBlockDialog::OnFont, this, ID_FONT);
    // OnOk does not skip the event, so it replaces wxDialog's own OK handling; Cancel stays with
    // the base class.
    Bind(wxEVT_BUTTON, &CTextBlockDialog::OnOk, this, wxID_OK);
}

void CTextBlockDialog::OnFont(wxCommandEvent&)
{
    wxFontData data;
    data.SetInitialFont(ToWxFont(m_block.GetFont()));
    // Red is the low byte, then green, then blue: 0x0000FF is pure red. The packing after the
    // dialog uses the same order.
    const uint32_t c = m_block.GetColour();
    data.SetColour(wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    data.EnableEffects(true);
    wxFontDialog dialog(this, data);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // Takes effect at once: a later Cancel of this dialog keeps the new font.
    const wxFontData& chosen = dialog.GetFontData();
    m_block.CreateFontFrom(FromWxFont(chosen.GetChosenFont()));
    const wxColour colour = chosen.GetColour();
    m_block.SetColour(uint32_t{colour.Red()} | (uint32_t{colour.Green()} << 8) |
                      (uint32_t{colour.Blue()} << 16));
}

void CTextBlockDialog::ApplyToBlock()
{
    m_block.SetText(FromEditText(FromWxText(m_text->GetValue())));
    // No selection is -1 and becomes 0, left. The index itself is used as the alignment bits, so
    // the order of the choices must match the flag values.
    uint32_t format = static_cast<uint32_t>(std::max(0, m_alignment->GetSelection()));
    if (m_wrap->GetValue())
        format |= CDisplayTextBlock::kWordBreak;
    m_block.SetFormat(format);
}

void CTextBlockDialog::OnOk(wxCommandEvent&)
{
    ApplyToBlock();
    EndModal(wxID_OK);
}
