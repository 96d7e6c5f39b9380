// Test helper: a fixture with a directory of its own in the temporary
// directory, made empty before each test and removed after it. Names carry
// the process id and the test's name, since tests run in parallel.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

class TempDirTest : public ::testing::Test {
protected:
    // prefix tells the fixtures' directories apart.
    explicit TempDirTest(std::string prefix) : prefix_(std::move(prefix)) {}

    void SetUp() override {
        dir = std::filesystem::path(::testing::TempDir()) /
              (prefix_ + "_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    void writeFile(const std::string& name, const std::string& content) {
        std::ofstream(dir / name, std::ios::binary) << content;
    }

    std::filesystem::path dir;

private:
    std::string prefix_;
};
