// Writes the user guide's HTML pages into the folder given, from the registered operators.
#include "app/HelpGuideWriter.h"
#include "operators/RegisterOperators.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    RegisterAllOperators();
    const std::string failure = WriteHelpGuide(argv[1]);
    if (!failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        return 1;
    }
    return 0;
}
