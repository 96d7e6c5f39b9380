#include "protocol/bookfile.h"

#include <memory>

#include "book/openingbook.h"
#include "game/game.h"
#include "protocol/output.h"

bool openEngineBook(const std::string& path, std::string& problem) {
    delete theOpeningBook;
    theOpeningBook = nullptr;
    auto book = std::make_unique<OpeningBook>();
    // In the words of the protocol in use when the book is put out of use.
    book->report = [](const std::string& line) {
        if (theGame)
            theGame->events->message(line);
        else
            sendLine(line);
    };
    if (!book->load(path, problem)) return false;
    theOpeningBook = book.release();
    return true;
}
