#pragma once

// What the toolkit's print backends (CUPS, print to file, ...) said about their printers.
struct PrintServiceAnswer
{
    // Every backend finished its list within the wait.
    bool m_answered = false;
    // Real printers listed (not the print-to-file kind), and whether one is the default.
    int m_printers = 0;
    bool m_hasDefault = false;
};

// Asks the print backends for their printers and waits at most timeoutMs for the lists, running
// the toolkit's events meanwhile. A backend that never answers (a print service that is not
// there) is left behind, not waited for.
PrintServiceAnswer ProbePrintService(int timeoutMs);
