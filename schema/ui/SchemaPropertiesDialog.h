#pragma once

#include <functional>
#include <string>
#include <wx/dialog.h>

class CSchemaDoc;
class wxTextCtrl;

// "Schema Properties": title, author, revision and notes to edit; the version and the three
// dates to read. OK stores the four texts and marks the document modified.
class CSchemaPropertiesDialog : public wxDialog
{
public:
    enum
    {
        ID_TITLE = 420,
        ID_AUTHOR = 421,
        ID_REVISION = 422,
        ID_NOTES = 423,
        ID_VERSION = 424,
        ID_CREATED = 425,
        ID_MODIFIED = 426,
        ID_DOWNLOADED = 427,
    };

    CSchemaPropertiesDialog(wxWindow* parent, CSchemaDoc& doc);

    // What OK does: false (nothing stored, the refusal shown) when a text cannot be stored.
    bool TryApply();
    void SetRefusalSink(std::function<void(const std::string&)> sink) { m_refuse = std::move(sink); }

private:
    CSchemaDoc& m_doc;
    wxTextCtrl* m_edits[4] = {};
    std::function<void(const std::string&)> m_refuse;
};
