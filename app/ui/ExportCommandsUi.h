#pragma once

class CQuillstoneApp;
class CSchemaDocument;
class wxWindow;

// Asks for the schema's password; false when the user cancelled or the password was wrong
// (reported).
bool AskSchemaPassword(wxWindow* parent, CSchemaDocument& document);

// Export Schema from the active schema view (673, 674 and the toolbar's button) and from a schema
// node of the workspace (961, 962), handed to the Controller commands.
class CExportCommandsUi
{
public:
    static void Install(CQuillstoneApp& app);
};
