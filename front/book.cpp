/*
 * Reads the named file through and keeps none of its text; the result tells only whether the file
 * could be opened.
 */
#include "front/book.h"

#include <iostream>

BookBuilder* theBookBuilder = nullptr;

bool BookBuilder::build(const std::string& fileName) {
    std::cout << "Creating Tolvane openingbook" << std::endl;
    file = std::fopen(fileName.c_str(), "r");
    if (!file) return false;
    std::cout << "Parsing openings..." << std::endl;
    char line[256];
    while (std::fgets(line, 255, file)) {
    }
    return true;
}
