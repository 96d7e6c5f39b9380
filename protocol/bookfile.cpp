#include "protocol/bookfile.h"

#include <memory>

#include "book/openingbook.h"
#include "protocol/output.h"

bool openEngineBook(const std::string& path, std::string& problem) {
    delete theOpeningBook;
    theOpeningBook = nullptr;
    auto book = std::make_unique<OpeningBook>();
    book->report = [](const std::string& line) { sendLine(line); };
    if (!book->load(path, problem)) return false;
    theOpeningBook = book.release();
    return true;
}
