#include "protocol/output.h"

#include <iostream>
#include <mutex>

namespace {
std::mutex outputMutex;
}

void sendLine(std::string_view line) {
    std::lock_guard<std::mutex> lock(outputMutex);
    std::cout.write(line.data(), static_cast<std::streamsize>(line.size()));
    std::cout.put('\n');
    std::cout.flush();
}

void sendText(std::string_view text) {
    std::lock_guard<std::mutex> lock(outputMutex);
    std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
    std::cout.flush();
}
