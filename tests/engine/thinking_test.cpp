// The search is fixed to the node: the thinking lines at sd 5 on the bench
// positions stay as recorded in tests/data/thinking-sd5.txt (taken before the
// engine was made faster), apart from the time column. tests/thinking.py
// checks the same at sd 5 and sd 7 and records the files.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/engine_process.h"
#include "tests/support/temp_file.h"

namespace {

using Lines = std::vector<std::string>;

struct Record {
    std::string fen;
    Lines lines;  // thinking lines with "-" for the time, then the move line
};

std::vector<Record> readRecords(const std::string& path) {
    std::vector<Record> records;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("position ", 0) == 0)
            records.push_back({line.substr(9), {}});
        else if (!records.empty())
            records.back().lines.push_back(line);
    }
    return records;
}

bool isNumber(const std::string& w) {
    const std::size_t start = !w.empty() && w[0] == '-' ? 1 : 0;
    return w.size() > start && w.find_first_not_of("0123456789", start) == std::string::npos;
}

// A thinking line with its time column (the third word) written as "-";
// empty for any other line. The rest, trailing space included, is kept.
std::string withoutTime(const std::string& line) {
    std::size_t space[4];
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        space[i] = line.find(' ', start);
        const std::size_t end = space[i] == std::string::npos ? line.size() : space[i];
        if (!isNumber(line.substr(start, end - start))) return {};
        if (space[i] == std::string::npos)
            return i == 3 ? line.substr(0, space[1] + 1) + "-" + line.substr(space[2]) : "";
        start = space[i] + 1;
    }
    return line.substr(0, space[1] + 1) + "-" + line.substr(space[2]);
}

Lines thinkAt(const std::string& fen, int depth) {
    const TempFile file("thinking.fen", fen + "\n");
    EngineProcess engine(TOLVANE_BINARY);
    EXPECT_TRUE(engine.skipStartup());
    engine.send("load " + file.path());
    engine.send("sd " + std::to_string(depth));
    engine.send("go");
    const auto lines = engine.readUntilMatch([](const std::string& l) { return l.rfind("move ", 0) == 0; },
                                             std::chrono::milliseconds(120000));
    EXPECT_TRUE(lines.has_value()) << fen;
    Lines out;
    bool loaded = false;
    for (const auto& l : lines.value_or(Lines{})) {
        if (l.rfind("Position loaded", 0) == 0) {
            loaded = true;
        } else if (loaded && l.rfind("move ", 0) == 0) {
            out.push_back(l);
        } else if (loaded) {
            const std::string t = withoutTime(l);
            if (!t.empty()) out.push_back(t);
        }
    }
    return out;
}

}  // namespace

TEST(ThinkingLinesTest, Depth5OnTheBenchPositionsAsRecorded) {
    const auto records = readRecords(std::string(TOLVANE_DATA_DIR) + "/thinking-sd5.txt");
    ASSERT_EQ(records.size(), 26u);
    for (const Record& r : records) EXPECT_EQ(thinkAt(r.fen, 5), r.lines) << r.fen;
}
