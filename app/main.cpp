// Start-up: options, the banner, the long-lived objects, then the input
// thread and the play loop.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "book/book.h"
#include "engine/engine.h"
#include "protocol/commands.h"
#include "protocol/output.h"
#include "tools/annotate.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

// The engine's clock at start, centiseconds (app/initial_clock.cpp: the
// build chooses it).
extern const int32_t initialClock;

namespace {
// Standard input and output carry the protocols' lines byte for byte. On
// Windows the C library would otherwise turn every "\n" written into "\r\n"
// and take a Ctrl-Z read for the end of the input; the input reader accepts
// either line end.
void useBinaryStreams() {
#if defined(_WIN32)
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
}

[[noreturn]] void printUsage() {
    std::cout << "Tolvane parameters:\n"
              << "  [-h n] - sets the size of the hashtable n=1..10\n"
              << "  [-easy] - sets pondering off\n"
              << "  [-createbook file] - creates an openingbook from file and writes it to\n"
              << "                       Tolvane.obk\n"
              << annotateUsage() << std::flush;
    std::exit(0);
}

[[noreturn]] void createBook(const std::string& fileName) {
    BookBuilder builder;
    builder.say = [](const std::string& line) { std::cout << line << std::endl; };
    switch (builder.build(fileName)) {
        case BookBuilder::Outcome::Written:
            std::cout << "Openingbook written to " << BOOK_FILE_NAME << std::endl;
            std::exit(0);
        case BookBuilder::Outcome::CannotOpen:
            std::cout << "Openingbook could not be created" << std::endl;
            std::cout << "Error parsing file \"" << fileName << "\"" << std::endl;
            break;
        default:
            std::cout << "Openingbook could not be created" << std::endl;
            break;
    }
    // A script that builds a book learns from the status that none was written.
    std::exit(1);
}

// Opens Tolvane.obk of the working directory as the engine's book and
// reports on it in one line, unless there is no such file.
void loadOpeningBook(Engine& engine, LineWriter& out) {
    std::string problem;
    if (engine.openBook(BOOK_FILE_NAME, problem))
        out.line(std::string("Openingbook ") + BOOK_FILE_NAME + ": " + std::to_string(engine.book()->size()) +
                 " entries");
    else if (!problem.empty())
        out.line(std::string("Openingbook ") + BOOK_FILE_NAME + " not used: " + problem);
}

// "-h n" for n = 1..10 selects 2^(n+13) slots.
bool tableMaskFor(const std::string& value, uint32_t& mask) {
    for (int n = 1; n <= 10; ++n)
        if (value == std::to_string(n)) {
            mask = (1u << (n + 13)) - 1;
            return true;
        }
    return false;
}
}  // namespace

int main(int argc, char** argv) {
    useBinaryStreams();
    uint32_t mask = Engine::DEFAULT_TABLE_MASK;
    bool easy = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h") {
            if (i + 1 >= argc || !tableMaskFor(argv[i + 1], mask)) printUsage();
            ++i;
        } else if (arg == "-createbook") {
            if (i + 1 >= argc) printUsage();
            createBook(argv[i + 1]);
        } else if (arg == "-annotate") {
            // Everything after it belongs to the command.
            return runAnnotate(std::vector<std::string>(argv + i + 1, argv + argc));
        } else if (arg == "-easy") {
            easy = true;
        } else {
            printUsage();
        }
    }

    // Standard output carries every line to the interface through one writer.
    LineWriter out(std::cout);
    out.text(std::string("Welcome to Tolvane v") + VERSION +
             " for Win32\n"
             "Author: The Tolvane developers \n"
             "Contact via email: tolvane@example.org\n");
    Engine engine(mask, initialClock);
    out.text(tableSizesText(engine.tables()));
    loadOpeningBook(engine, out);
    printHelp(out);
    if (easy) engine.game().disablePondering();
    serveStandardInput(engine, out);
    return 0;
}
