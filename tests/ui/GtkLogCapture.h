#pragma once

#include <string>
#include <vector>

// Records the warnings and criticals that GLib, GObject and GTK log in this process, while still
// writing them out as usual. The writer is installed once per process (GLib allows one) and
// reached through the dynamic linker, so the tests need no GLib headers.
class GtkLogCapture
{
public:
    // False when GLib's writer could not be installed (the capture then records nothing).
    static bool Install();
    // The messages recorded since the last call, as "domain: message".
    static std::vector<std::string> Take();
};
