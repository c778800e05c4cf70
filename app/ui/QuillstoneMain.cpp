// Entry point of QuillstonePro.
#include <wx/wx.h>

class QuillstoneStartApp : public wxApp
{
public:
    bool OnInit() override
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Quillstone", wxDefaultPosition, wxSize(1024, 768));
        frame->Show();
        return true;
    }
};

wxIMPLEMENT_APP(QuillstoneStartApp);
