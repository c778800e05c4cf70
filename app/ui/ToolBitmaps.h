#pragma once

#include <wx/bitmap.h>
#include <wx/string.h>

// A 16 by 16 toolbar picture drawn with a short label, for buttons without stock art.
wxBitmap MakeToolBitmap(const wxString& label);
