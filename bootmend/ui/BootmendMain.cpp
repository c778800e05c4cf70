/*
 * Supplies the program's entry point, which creates and runs CBootmendApp.
 */
#include "bootmend/ui/BootmendApp.h"

wxIMPLEMENT_APP(CBootmendApp);
