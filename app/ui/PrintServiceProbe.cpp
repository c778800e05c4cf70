#include "app/ui/PrintServiceProbe.h"

#include <chrono>
#include <dlfcn.h>
#include <memory>
#include <thread>

// The toolkit's printer enumeration is not wrapped by wxWidgets. Its functions are taken from
// the GTK library the program already runs on (wxWidgets links it), so no GTK headers are
// needed; the signatures are GTK 3's stable ones.
namespace {
struct GtkPrinter;
using GBoolean = int;
using PrinterFunc = GBoolean (*)(GtkPrinter*, void*);
using DestroyNotify = void (*)(void*);
using EnumeratePrintersFn = void (*)(PrinterFunc, void*, DestroyNotify, GBoolean);
using PrinterQueryFn = GBoolean (*)(GtkPrinter*);
using MainContextIterationFn = GBoolean (*)(void*, GBoolean);

struct Toolkit
{
    EnumeratePrintersFn enumerate = nullptr;
    PrinterQueryFn isVirtual = nullptr;
    PrinterQueryFn isDefault = nullptr;
    MainContextIterationFn iterate = nullptr;

    bool Complete() const { return enumerate && isVirtual && isDefault && iterate; }
};

Toolkit FindToolkit()
{
    Toolkit toolkit;
    toolkit.enumerate = reinterpret_cast<EnumeratePrintersFn>(dlsym(RTLD_DEFAULT, "gtk_enumerate_printers"));
    toolkit.isVirtual = reinterpret_cast<PrinterQueryFn>(dlsym(RTLD_DEFAULT, "gtk_printer_is_virtual"));
    toolkit.isDefault = reinterpret_cast<PrinterQueryFn>(dlsym(RTLD_DEFAULT, "gtk_printer_is_default"));
    toolkit.iterate =
        reinterpret_cast<MainContextIterationFn>(dlsym(RTLD_DEFAULT, "g_main_context_iteration"));
    return toolkit;
}

// Shared between the wait and the enumeration, which may outlive the wait when a backend never
// finishes: the enumeration's copy goes with its destroy notification.
struct Listing
{
    PrinterQueryFn isVirtual = nullptr;
    PrinterQueryFn isDefault = nullptr;
    int printers = 0;
    bool hasDefault = false;
    bool finished = false;
};

GBoolean OnPrinter(GtkPrinter* printer, void* data)
{
    Listing& listing = **static_cast<std::shared_ptr<Listing>*>(data);
    if (listing.isVirtual(printer))
        return 0;
    ++listing.printers;
    listing.hasDefault = listing.hasDefault || listing.isDefault(printer);
    // The default printer is the one the print takes: nothing more to learn.
    return listing.hasDefault ? 1 : 0;
}

void OnListed(void* data)
{
    auto* held = static_cast<std::shared_ptr<Listing>*>(data);
    (*held)->finished = true;
    delete held;
}
} // namespace

PrintServiceAnswer ProbePrintService(int timeoutMs)
{
    PrintServiceAnswer answer;
    const Toolkit toolkit = FindToolkit();
    if (!toolkit.Complete())
        return answer;
    auto listing = std::make_shared<Listing>();
    listing->isVirtual = toolkit.isVirtual;
    listing->isDefault = toolkit.isDefault;
    toolkit.enumerate(&OnPrinter, new std::shared_ptr<Listing>(listing), &OnListed, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!listing->finished && !listing->hasDefault && std::chrono::steady_clock::now() < deadline) {
        if (!toolkit.iterate(nullptr, 0))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    answer.m_answered = listing->finished;
    answer.m_printers = listing->printers;
    answer.m_hasDefault = listing->hasDefault;
    return answer;
}
