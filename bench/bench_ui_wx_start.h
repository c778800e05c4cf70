#pragma once

#include <cstdlib>
#include <wx/app.h>
#include <wx/init.h>

// Starts wx once for a benchmark program, when there is a display; false without one.
inline bool StartBenchWx(const char* programName)
{
    static int started = -1;
    if (started < 0) {
        started = 0;
        if (std::getenv("DISPLAY")) {
            static int argc = 1;
            static char* argv[] = {const_cast<char*>(programName), nullptr};
            wxApp::SetInstance(new wxApp);
            started = wxEntryStart(argc, argv) && wxTheApp->CallOnInit() ? 1 : 0;
        }
    }
    return started == 1;
}
