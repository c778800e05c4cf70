// Entry point of QuillstonePro.
#include "app/ui/QuillstoneApp.h"

wxIMPLEMENT_APP(CQuillstoneApp);
