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
    // The reader passes a long line on in pieces of 4095 characters: here the
    // CR comes alone in the last piece.
    const std::string wholePiece(4095, 'y');
    const std::string withNul = std::string("ping a") + '\0' + "b\n";
    const Case cases[] = {
        {"quit line", "perft 5\nping 1\n  quit  \nping 2\n", "perft 5\nping 1\n  quit  \n"},
        {"quit as an argument", "ping quit\nping 3\n", "ping quit\nping 3\n"},
        {"no line end at the end", "ping 4", "ping 4\n"},
        {"long line", longLine + "\nquit\n", longLine + "\nquit\n"},
        {"NUL byte", withNul, withNul},
        {"CRLF line ends", "ping 1\r\nquit\r\nping 2\r\n", "ping 1\nquit\n"},
        {"CR inside a line or before another CR", "ping a\rb\r\r\n", "ping a\rb\r\n"},
        {"CRLF after a long line", longLine + "\r\nping 5\r\n", longLine + "\nping 5\n"},
        {"CRLF after a whole piece", wholePiece + "\r\nping 7\n", wholePiece + "\nping 7\n"},
        {"CR at the end of the input", "ping 6\r", "ping 6\n"},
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
