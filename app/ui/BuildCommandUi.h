#pragma once

struct CMessageRecord;
class wxDocManager;
class wxDocument;
class wxFrame;

// The window side of the Process command (640) and of locating a message line's objects.
class CBuildCommandUi
{
public:
    // Binds command 640 on the main frame: enabled while the active view is a schema view.
    static void Install(wxFrame& mainFrame, wxDocManager& docManager);
    // Selects the objects the record names in the (just opened or activated) document and scrolls
    // its first view to them.
    static void LocateMessageRecord(const CMessageRecord& record, wxDocument* document);
};
