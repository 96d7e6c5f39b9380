// The engine's book, opened from a file: at start-up and by UCI's BookFile.
#pragma once

#include <string>

// Makes the book at path the engine's book (theOpeningBook), which says in
// one message of the protocol in use when it is put out of use in a game. False,
// and no book, when the file is missing or no sound book (problem says why,
// or is empty for a missing or empty file, and for an empty path, which
// asks for no book).
bool openEngineBook(const std::string& path, std::string& problem);
