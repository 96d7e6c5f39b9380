// The reader behind the "-createbook" option: it reads the named file through
// and reports; the engine keeps no opening book.
#pragma once

#include <cstdio>
#include <string>

class BookBuilder {
public:
    BookBuilder() = default;
    bool build(const std::string& fileName);

    std::FILE* file = nullptr;
};

extern BookBuilder* theBookBuilder;
