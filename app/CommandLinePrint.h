#pragma once

#include <string>

// A "/p" start prints its document and ends. Before the pages go to the toolkit's print
// operation, which waits for as long as it takes for a printer to be found, the print service is
// asked for its printers within a bounded time; what it answered decides whether to print, what
// the user is told, and the program's exit status.
enum class PrintServiceState
{
    Ready,     // at least one real printer
    NoPrinter, // the service answered with none (a print-to-file printer does not count)
    NoService, // no printer because no print service runs
    NoAnswer,  // nothing answered within the wait
};

class CCommandLinePrint
{
public:
    static constexpr int kServiceWaitMs = 30000;
    static constexpr int kPrintedStatus = 0;
    static constexpr int kNotPrintedStatus = 1;

    // answered: every backend finished its list in time; printers: the real printers listed;
    // hasDefault: one of them is the default printer, which the print takes at once.
    // serviceRunning tells an empty list of a running service from that of none.
    static PrintServiceState Judge(bool answered, int printers, bool hasDefault, bool serviceRunning);
    // Whether a CUPS scheduler accepts a connection where its client library looks for one:
    // $CUPS_SERVER (a socket path, or host[:port]), else the local socket, else port 631 of
    // this machine.
    static bool PrintServiceRunning(int timeoutMs = 2000);
    // Why the document at path was not printed, as the user reads it; empty when it may print.
    static std::string RefusalText(PrintServiceState state, const std::string& path);
    // A locked schema prints nothing.
    static std::string LockedText(const std::string& path);
    // The print operation itself failed or was given up.
    static std::string FailedText(const std::string& path);
};
