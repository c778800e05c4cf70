#pragma once

#include "schema/LogFont.h"

#include <wx/dialog.h>
#include <wx/font.h>

class CDisplayTextBlock;
class wxTextCtrl;
class wxChoice;
class wxCheckBox;

// Dialog 211 "Text Block Properties": the block's text, font and colour, alignment and
// auto-wrapping. The font button changes the block at once; OK takes the text and format.
class CTextBlockDialog : public wxDialog
{
public:
    enum
    {
        ID_TEXT = 410,
        ID_FONT = 411,
        ID_ALIGNMENT = 412,
        ID_WRAP = 413,
    };

    CTextBlockDialog(wxWindow* parent, CDisplayTextBlock& block);

    wxTextCtrl* TextCtrl() const { return m_text; }
    wxChoice* AlignmentCtrl() const { return m_alignment; }
    wxCheckBox* WrapCtrl() const { return m_wrap; }
    // What OK does, callable without showing the dialog.
    void ApplyToBlock();

    static wxFont ToWxFont(const LogFont& font);
    static LogFont FromWxFont(const wxFont& font);

private:
    void OnFont(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);

    CDisplayTextBlock& m_block;
    wxTextCtrl* m_text = nullptr;
    wxChoice* m_alignment = nullptr;
    wxCheckBox* m_wrap = nullptr;
};
