#pragma once

#include "schema/SchemaPrintLayout.h"

#include <optional>
#include <string>
#include <wx/cmndata.h>
#include <wx/prntbase.h>

class CSchemaDoc;

// The printer settings the print dialog and the preview share for the program's run.
wxPrintData& SharedPrintData();

// The layout of a job from a device's page size and resolution.
CSchemaPrintLayout LayoutForDevice(const CSchemaDoc& doc, int pageWidth, int pageHeight, int ppiX, int ppiY,
                                   bool properties);
// Draws one page on a device context whose one unit is `devicePerPixel` device pixels of the
// page the layout was made for (1 on the printer; smaller in the preview).
void RenderSchemaPage(wxDC& dc, CSchemaDoc& doc, const CSchemaPrintLayout& layout, int page,
                      double devicePerPixel);

// One print job of a schema for the framework's printer.
class CSchemaPrintout : public wxPrintout
{
public:
    CSchemaPrintout(CSchemaDoc& doc, const std::string& title, bool properties);

    void OnPreparePrinting() override;
    void GetPageInfo(int* minPage, int* maxPage, int* selFrom, int* selTo) override;
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;

private:
    CSchemaDoc& m_doc;
    bool m_properties;
    std::optional<CSchemaPrintLayout> m_layout;
};
