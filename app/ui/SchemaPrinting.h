#pragma once

#include <string>

class CSchemaDoc;
class wxWindow;

// Prints the schema through the system's print dialog: tiles of the drawing, and with
// `properties` the operators numbered and followed by their listing pages.
// Without `prompt` the pages go to the current printer at once. False when nothing was printed.
bool PrintSchema(wxWindow* parent, CSchemaDoc& doc, const std::string& title, bool properties,
                 bool prompt = true);
// The toolkit's page set-up; what the user chooses serves every later print.
void ShowPrintSetup(wxWindow* parent);
// Opens the preview of the same pages (one or two side by side, as the user last chose).
void ShowSchemaPrintPreview(wxWindow* parent, CSchemaDoc& doc, const std::string& title, bool properties);
