#pragma once

#include <string>

class CSchemaDoc;
class wxWindow;

// Prints the schema through the system's print dialog: tiles of the drawing, and with
// `properties` the operators numbered and followed by their listing pages.
// Without `prompt` the pages go to the current printer at once. False when nothing was printed.
bool PrintSchema(wxWindow* parent, CSchemaDoc& doc, const std::string& title, bool properties,
                 bool prompt = true);
// A "/p" start: the schema's tiles go to the current printer without a dialog, once the print
// service has answered with a printer within its wait. A locked schema, no printer, no answer
// or a failed print is told to the user (and written to the standard error, for the desktop or
// script that asked) with the reason, naming path. True when the pages went to the printer.
bool PrintSchemaForCommandLine(wxWindow* parent, CSchemaDoc& doc, const std::string& title,
                               const std::string& path);
// The toolkit's page set-up; what the user chooses serves every later print.
void ShowPrintSetup(wxWindow* parent);
// Opens the preview of the same pages (one or two side by side, as the user last chose).
void ShowSchemaPrintPreview(wxWindow* parent, CSchemaDoc& doc, const std::string& title, bool properties);
