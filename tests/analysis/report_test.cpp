// The reader of games to annotate, the annotated PGN read back by the
// engine's own PGN reader, and the evaluation graph: well-formed SVG whose
// points are the evaluations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/annotator.h"
#include "analysis/graph.h"
#include "analysis/pgnwriter.h"
#include "analysis/report.h"
#include "analysis/sourcegame.h"
#include "notation/pgnreader.h"

namespace {

// Tests the path from PGN text to annotated output. readAll turns text into source games, handMade
// builds an analysis without running a search, and the writers combine the two. The results are
// then read back: PGN by PgnReader, SVG and HTML by the small wellFormed checker, and the graph's
// points by comparing them with the evaluations that went in. The moves given to handMade must
// match those of the source game, since the expected text pairs them by position.
std::vector<SourceGame> readAll(const std::string& text) {
    std::istringstream in(text);
    SourceReader reader(in);
    std::vector<SourceGame> games;
    // One object serves every call, so the move counts expected below also show that next() does
    // not carry moves over from the game before.
    SourceGame g;
    while (reader.next(g)) games.push_back(g);
    return games;
}

TEST(SourceReader, KeepsWhatFollowsEachMove) {
    const auto games = readAll(
        "% an escape line\n"
        "[Event \"A \\\"quoted\\\" name\"]\n[White \"W\"]\n\n"
        "{Before} 1. e4 {[%clk 0:05:00]} 1... e5?! 2.Nf3 $1 (2. f4 exf4 {gambit (sic} 3. Bc4) ; rest of line\n"
        "2... Nc6 1-0\n"
        "[Event \"two\"]\n1. d4 d5\n"
        "[Event \"three\"]\n[Broken tag\n1. c4 *\n");
    ASSERT_EQ(games.size(), 3u);
    const SourceGame& g = games[0];
    EXPECT_EQ(g.tag("Event"), "A \"quoted\" name");
    EXPECT_EQ(g.line, 2);
    EXPECT_EQ(g.before, std::vector<std::string>{"{Before}"});
    ASSERT_EQ(g.moves.size(), 4u);
    EXPECT_EQ(g.moves[0].after, std::vector<std::string>{"{[%clk 0:05:00]}"});
    EXPECT_EQ(g.moves[1].san, "e5");
    // The suffix ?! leaves the move text and comes back as its numeric form, $6.
    EXPECT_EQ(g.moves[1].after, std::vector<std::string>{"$6"});
    EXPECT_EQ(g.moves[2].san, "Nf3");
    // The variation stays one item although its comment holds an unmatched parenthesis: inside
    // braces a parenthesis does not nest. The semicolon comment is rewritten with braces, so it no
    // longer depends on the line end.
    EXPECT_EQ(g.moves[2].after,
              (std::vector<std::string>{"$1", "(2. f4 exf4 {gambit (sic} 3. Bc4)", "{ rest of line}"}));
    EXPECT_EQ(g.moves[3].line, 6);
    EXPECT_EQ(g.result, "1-0");
    EXPECT_TRUE(g.problem.empty());
    // A game without a result ends where the next one's tags begin.
    EXPECT_EQ(games[1].moves.size(), 2u);
    EXPECT_EQ(games[1].result, "");
    EXPECT_EQ(games[2].problem, "line 10: broken tag");
}

// Four tag lines make three games: adjacent tags belong to one game, and a new game starts at the
// tags after a move section, with or without a blank line between.
TEST(SourceReader, CountsGames) {
    std::istringstream in("[A \"1\"]\n[B \"2\"]\n1. e4 *\n\n[A \"1\"]\n1. d4 *\n[C \"\"]\n\n1. c4 *\n");
    EXPECT_EQ(countGames(in), 3);
}

// An analysis made by hand: the moves, their values after them, and marks.
GameAnalysis handMade(const std::vector<std::string>& sans, const std::vector<int>& cps) {
    GameAnalysis a;
    a.analysed = true;
    a.start = Evaluation::pawns(20);
    Evaluation before = a.start;
    for (std::size_t i = 0; i < sans.size(); ++i) {
        MoveAnalysis m;
        m.san = sans[i];
        // Values from 10000 up stand for mates: 10000 becomes mateFor(0) and 10003 would become
        // mateFor(3). Smaller values are plain centipawns from White's side.
        const Evaluation after = cps[i] >= 10000 ? Evaluation::mateFor(cps[i] - 10000) : Evaluation::pawns(cps[i]);
        // Even indexes are judged as White's moves, so a game that Black begins needs its sides
        // turned afterwards.
        m.judged = judgeMove(before, after, i % 2 == 0);
        before = after;
        a.moves.push_back(m);
    }
    return a;
}

TEST(AnnotatedPgn, ReadsBackWithEveryMoveAndOneEvaluationEach) {
    const auto games = readAll(
        "[Event \"e\"]\n[Annotator \"someone\"]\n{Before} 1. e4 {[%clk 0:05:00]} e5 2. Nf3 Qh4?! (2... Nc6) 3. Nxh4 "
        "Nc6 1-0\n");
    ASSERT_EQ(games.size(), 1u);
    // Only Qh4 loses much for its mover: the value goes from 30 to 900 in White's favour, which
    // makes it the one blunder.
    GameAnalysis a = handMade({"e4", "e5", "Nf3", "Qh4", "Nxh4", "Nc6"}, {30, 25, 30, 900, 880, 900});
    a.moves[3].betterLine = {"Nc6", "Bb5", "a6"};
    a.white = summarize({a.moves[0].judged, a.moves[2].judged, a.moves[4].judged}, true);
    const std::string pgn = annotatedPgn(games[0], a, "Tolvane 1.31");
    // The writer wraps its lines, so a phrase searched for may be split by a line end; the flat
    // copy keeps the searches independent of where that happens.
    std::string flat = pgn;  // line ends as spaces
    std::replace(flat.begin(), flat.end(), '\n', ' ');

    EXPECT_NE(pgn.find("[Annotator \"Tolvane 1.31\"]"), std::string::npos);
    EXPECT_EQ(pgn.find("someone"), std::string::npos);
    // The order after a move is mark, comment, the better line as a variation, then the variations
    // the source already had.
    EXPECT_NE(flat.find("2... Qh4 $4 {[%eval 9.00] Blunder. Nc6 was best.} (2... Nc6 3. Bb5 a6) (2... Nc6)"),
              std::string::npos)
        << pgn;
    EXPECT_EQ(pgn.find("$6"), std::string::npos) << "our mark takes the place of the original's";
    // The original's comments join ours: one comment in each place.
    EXPECT_NE(flat.find("1. e4 {[%eval 0.30] [%clk 0:05:00]}"), std::string::npos);
    EXPECT_NE(flat.find(" blunders. Before} 1. e4"), std::string::npos);
    for (const std::string& line : {std::string("White: accuracy"), std::string("Black: accuracy")})
        EXPECT_NE(pgn.find(line), std::string::npos);
    // Measures the longest line, not counting its newline; 79 characters are the most allowed.
    std::size_t longest = 0, start = 0;
    for (std::size_t end; (end = pgn.find('\n', start)) != std::string::npos; start = end + 1)
        longest = std::max(longest, end - start);
    EXPECT_LE(longest, 79u);

    // The engine's own reader finds the same moves, and one evaluation per move.
    std::istringstream in(pgn);
    PgnReader reader(in, 1000);
    PgnGame back;
    ASSERT_TRUE(reader.next(back));
    EXPECT_EQ(back.moves, (std::vector<std::string>{"e4", "e5", "Nf3", "Qh4", "Nxh4", "Nc6"}));
    EXPECT_TRUE(back.problems.empty());
    EXPECT_EQ(back.result, "1-0");
    std::size_t evals = 0;
    // The opening brace is part of the pattern, so this counts comments that begin with an
    // evaluation: six moves, six comments.
    for (std::size_t at = pgn.find("{[%eval "); at != std::string::npos; at = pgn.find("{[%eval ", at + 1)) ++evals;
    EXPECT_EQ(evals, 6u);
    EXPECT_FALSE(reader.next(back));
}

TEST(AnnotatedPgn, BlackToMoveFromAPositionAndACopiedGame) {
    const auto games = readAll(
        "[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 40\"]\n[SetUp \"1\"]\n40... Kd7 41. e4 *\n\n"
        "[Event \"x\"]\n[White \"W\n1. e4 e5 2. Ke3 *\n");
    ASSERT_EQ(games.size(), 2u);
    GameAnalysis a = handMade({"Kd7", "e4"}, {300, 320});
    a.whiteMovesFirst = false;
    a.firstMoveNumber = 40;
    // This turns only the side flag; the marks stay as handMade judged them. Kd7 was judged as
    // White's move from 20 to 300, a gain, so no mark appears in the expected text.
    for (auto& m : a.moves) m.judged.white = !m.judged.white;
    const std::string pgn = annotatedPgn(games[0], a, "T");
    EXPECT_NE(pgn.find("40... Kd7 {[%eval 3.00]} 41. e4 {[%eval 3.20]} *"), std::string::npos) << pgn;

    const std::string copied = copiedThroughPgn(games[1], games[1].problem);
    // The unreadable tag is quoted in the comment instead of standing among the tags, and the
    // moves are copied as they are, even 2. Ke3, which is not legal here.
    EXPECT_EQ(copied,
              "[Event \"x\"]\n\n{Not annotated: line 6: broken tag; left out: [White \"W}\n1. e4 e5 2. Ke3 *\n\n");
}

// Checks that text is well-formed XML: every tag closed in order, every
// attribute quoted, no stray '<' or '&'.
bool wellFormed(const std::string& text, std::string& why) {
    // Names of the elements still open, innermost last; a closing tag must match the last one.
    std::vector<std::string> open;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '&') {
            const std::size_t end = text.find(';', i);
            // The semicolon may stand at most six characters after the ampersand, enough for
            // &quot; where it is five away. The comma expression sets the reason and returns false
            // in one statement.
            if (end == std::string::npos || end - i > 6) return (why = "bare & at " + std::to_string(i)), false;
            i = end + 1;
        } else if (text[i] == '<') {
            const std::size_t end = text.find('>', i);
            if (end == std::string::npos) return (why = "tag left open"), false;
            std::string tag = text.substr(i + 1, end - i - 1);
            const bool closing = tag[0] == '/', selfClosing = tag.back() == '/';
            // closing counts as 0 or 1 and skips the slash of a closing tag. The search starts at
            // 1 so that this slash does not end the name: "/svg" gives "svg", and "circle r=..."
            // gives "circle".
            const std::string name = tag.substr(closing, tag.find_first_of(" \n/", 1) - closing);
            if (tag.find('<') != std::string::npos) return (why = "'<' inside " + name), false;
            if (std::count(tag.begin(), tag.end(), '"') % 2 != 0) return (why = "unquoted in " + name), false;
            if (closing) {
                if (open.empty() || open.back() != name) return (why = "</" + name + "> closes nothing open"), false;
                open.pop_back();
            } else if (!selfClosing) {
                open.push_back(name);
            }
            i = end + 1;
        } else {
            ++i;
        }
    }
    // Elements still open at the end of the text are an error too.
    if (!open.empty()) return (why = "<" + open.back() + "> never closed"), false;
    return true;
}

TEST(EvaluationGraph, WellFormedAndItsPointsAreTheEvaluations) {
    // The names hold characters that XML reserves, so the title is well-formed only if they are
    // escaped.
    auto games = readAll("[White \"A & B\"]\n[Black \"<C>\"]\n1. e4 e5 2. Qh5 Ke7 3. Qxe5# 1-0\n");
    ASSERT_EQ(games.size(), 1u);
    const GameAnalysis a = handMade({"e4", "e5", "Qh5", "Ke7", "Qxe5#"}, {30, 20, 0, 400, 10000});
    const GraphFrame frame;
    const std::string svg = evaluationGraph(games[0], a, frame);
    std::string why;
    EXPECT_TRUE(wellFormed(svg, why)) << why << "\n" << svg;
    EXPECT_NE(svg.find("A &amp; B \u2013 &lt;C&gt;  1-0"), std::string::npos);

    const std::size_t line = svg.find("class=\"evaluation\"");
    ASSERT_NE(line, std::string::npos);
    // The search starts at the class attribute, so points must follow it within the element; 8 is
    // the length of the text searched for.
    const std::size_t from = svg.find("points=\"", line) + 8;
    std::istringstream points(svg.substr(from, svg.find('"', from) - from));
    // The line starts with the value before the first move, so five moves give six points.
    std::vector<Evaluation> values{a.start};
    for (const MoveAnalysis& m : a.moves) values.push_back(m.judged.after);
    std::string point;
    std::size_t j = 0;
    for (; points >> point; ++j) {
        ASSERT_LT(j, values.size());
        const double x = std::atof(point.c_str()), y = std::atof(point.c_str() + point.find(',') + 1);
        // The tolerance leaves room for coordinates rounded to one decimal, which are off by at
        // most 0.05.
        EXPECT_NEAR(x, frame.x(static_cast<int>(j), 5), 0.06);
        EXPECT_NEAR(y, frame.y(whiteExpectedScore(values[j])), 0.06) << "point " << j;
    }
    // The loop catches surplus points; this catches missing ones.
    EXPECT_EQ(j, values.size());
    // The end stands at the top (White mates), the start near the midline.
    EXPECT_NEAR(frame.y(whiteExpectedScore(values.back())), frame.top, 1e-9);
    // One dot per marked move: Black's 2... Ke7 (a blunder).
    long dots = 0;
    for (std::size_t at = svg.find("class=\"mark\""); at != std::string::npos; at = svg.find("class=\"mark\"", at + 1))
        ++dots;
    EXPECT_EQ(dots, 1);
    EXPECT_NE(svg.find("2... Ke7?? (4.00)"), std::string::npos);
    EXPECT_NE(svg.find("class=\"midline\""), std::string::npos);

    const std::string page = reportHead("t") + reportSection(1, games[0], a) + reportTail(1, false);
    // The check starts at the html element because wellFormed would take a doctype before it for
    // an element never closed.
    EXPECT_TRUE(wellFormed(page.substr(page.find("<html")), why)) << why;
    // The search starts after the graph, since the SVG namespace is itself an http address though
    // nothing is fetched from it.
    EXPECT_EQ(page.find("http://", page.find("</svg>")), std::string::npos) << "nothing loaded from the network";
}

}  // namespace
