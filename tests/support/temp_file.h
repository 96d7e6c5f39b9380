// Test helper: a text file in the temporary directory, removed when the
// object goes. Names carry the process id, since tests run in parallel.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

class TempFile {
public:
    // name is the file's name without directory; its extension decides how
    // the engine reads it.
    TempFile(const std::string& name, const std::string& content)
        : path_(::testing::TempDir() + "tolvane_" + std::to_string(getpid()) + "_" + name) {
        std::ofstream(path_, std::ios::binary) << content;
    }
    ~TempFile() { std::remove(path_.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};
