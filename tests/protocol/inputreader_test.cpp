// Standard input read ahead: the interpreter gets the text unchanged and in
// order, and the reader tells at once when a "quit" line or the end of the
// input has come.
#include "protocol/inputreader.h"

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>

namespace {

std::string readAll(std::istream& in) { return std::string(std::istreambuf_iterator<char>(in), {}); }

TEST(InputReaderTest, PassesTheTextOnUpToAndIncludingTheQuitLine) {
    struct Case {
        const char* name;
        std::string input;
        std::string passed;
    };
    const std::string longLine(10000, 'x');
    const std::string withNul = std::string("ping a") + '\0' + "b\n";
    const Case cases[] = {
        {"quit line", "perft 5\nping 1\n  quit  \nping 2\n", "perft 5\nping 1\n  quit  \n"},
        {"quit as an argument", "ping quit\nping 3\n", "ping quit\nping 3\n"},
        {"no line end at the end", "ping 4", "ping 4\n"},
        {"long line", longLine + "\nquit\n", longLine + "\nquit\n"},
        {"NUL byte", withNul, withNul},
        {"nothing", "", ""},
    };
    for (const Case& c : cases) {
        std::istringstream source(c.input);
        InputReader reader(source);
        EXPECT_EQ(readAll(reader.stream()), c.passed) << c.name;
        reader.finish();
        EXPECT_TRUE(reader.ending()) << c.name;
    }
}

}  // namespace
