// Drawing the evaluation graph. Black's share of the plot is dark, White's
// light, so the line between them is White's expected score.
#include "analysis/graph.h"

#include <algorithm>
#include <cstdio>

namespace {

// Builds the SVG picture of a judged game as one string, element by element. evaluationGraph takes
// the value of each position, turns it into a height with whiteExpectedScore and into coordinates
// with GraphFrame, and prints coordinates to one decimal. SVG paints later elements over earlier
// ones, so the order of appending matters: background, dark plot, light area, grid, curve, then
// the dots on top. Text taken from the game goes through escapeXml before it enters the markup.
// Position 0 is the start and position j follows the j-th move, so n moves give n + 1 points.
std::string number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", v);
    return buffer;
}

// The grey default is for Mark::None, which evaluationGraph does not draw: it skips unmarked moves
// and its legend names the other three marks.
const char* colourOf(Mark mark) {
    switch (mark) {
        case Mark::Inaccuracy:
            return "#e6b422";
        case Mark::Mistake:
            return "#ef7d16";
        case Mark::Blunder:
            return "#d42a2a";
        default:
            return "#888";
    }
}

// Moves between two labels of the move axis.
int moveStep(int moves) {
    // A game of 60 plies arrives here as 31 moves and gets a step of 10, so its axis shows 1, 10,
    // 20 and 30.
    if (moves <= 12) return 2;
    if (moves <= 30) return 5;
    if (moves <= 80) return 10;
    return 20;
}

}  // namespace

std::string escapeXml(const std::string& text) {
    std::string out;
    // The input is read once and the output is never rescanned, so the ampersand of an inserted
    // entity is not escaped again.
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            // The cast matters where char is signed: the bytes of a UTF-8 character are 0x80 or
            // more, would compare as negative, and would be lost, the dash in the graph's title
            // among them. Line breaks are dropped here too.
            default:
                // Control characters have no place in XML.
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out.push_back(c);
        }
    }
    return out;
}

std::string evaluationGraph(const SourceGame& game, const GameAnalysis& a, const GraphFrame& f) {
    const int plies = static_cast<int>(a.moves.size());
    // The start has no move before it, so its value is stored apart; position j takes the value
    // after move j - 1, counted from 0.
    auto valueAt = [&](int j) { return j == 0 ? a.start : a.moves[j - 1].judged.after; };
    const std::string white = game.tag("White").empty() ? "White" : game.tag("White");
    const std::string black = game.tag("Black").empty() ? "Black" : game.tag("Black");
    // The result written with the moves wins over the tag, and "*" stands in when both are empty.
    std::string result = game.result.empty() ? game.tag("Result") : game.result;
    if (result.empty()) result = "*";
    const std::string title = white + " \u2013 " + black + "  " + result;

    std::string s;
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(f.width) + "\" height=\"" + number(f.height) +
         "\" viewBox=\"0 0 " + number(f.width) + " " + number(f.height) +
         "\" font-family=\"Helvetica, Arial, sans-serif\" font-size=\"11\" role=\"img\">\n";
    s += "<title>" + escapeXml(title) + "</title>\n";
    s += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    s += "<text x=\"" + number(f.width / 2) +
         "\" y=\"22\" text-anchor=\"middle\" font-size=\"15\" font-weight=\"bold\" "
         "fill=\"#222\">" +
         escapeXml(title) + "</text>\n";
    // Black's share: the whole plot, dark; White's share drawn over it.
    s += "<rect class=\"plot\" x=\"" + number(f.left) + "\" y=\"" + number(f.top) + "\" width=\"" +
         number(f.plotWidth()) + "\" height=\"" + number(f.plotHeight()) + "\" fill=\"#3b3b3b\"/>\n";
    // The same point list serves the light area and the curve, so the two edges coincide.
    std::string points;
    for (int j = 0; j <= plies; ++j) {
        if (j > 0) points += ' ';
        points += number(f.x(j, plies)) + "," + number(f.y(whiteExpectedScore(valueAt(j))));
    }
    const std::string bottom = number(f.top + f.plotHeight());
    // The area runs from the bottom left corner along the curve and down to the bottom at the last
    // position; SVG closes the polygon itself.
    s += "<polygon fill=\"#f2f2f2\" points=\"" + number(f.left) + "," + bottom + " " + points + " " +
         number(f.x(plies, plies)) + "," + bottom + "\"/>\n";
    // The grid and the midline (an even game).
    for (const int percent : {0, 25, 50, 75, 100}) {
        // Dividing by 100.0 keeps the fraction. With the default frame 25 percent stands at 40 +
        // 0.75 * 180 = 175, as y grows downwards.
        const double y = f.y(percent / 100.0);
        const bool mid = percent == 50;
        s += "<line x1=\"" + number(f.left) + "\" y1=\"" + number(y) + "\" x2=\"" + number(f.left + f.plotWidth()) +
             "\" y2=\"" + number(y) + "\" stroke=\"" + (mid ? "#c0392b" : "#9a9a9a") + "\" stroke-width=\"" +
             (mid ? "1.2" : "0.5") + "\"" + (mid ? " stroke-dasharray=\"5,4\"" : " stroke-opacity=\"0.6\"") +
             (mid ? " class=\"midline\"" : "") + "/>\n";
        s += "<text x=\"" + number(f.left - 6) + "\" y=\"" + number(y + 4) + "\" text-anchor=\"end\" fill=\"#444\">" +
             std::to_string(percent) + "%</text>\n";
    }
    s += "<polyline class=\"evaluation\" fill=\"none\" stroke=\"#1f77b4\" stroke-width=\"1.6\" points=\"" + points +
         "\"/>\n";
    // The move axis: move numbers under the position before White's move.
    const int moves = (plies + 1) / 2 + 1;
    const int step = moveStep(moves);
    for (int k = a.firstMoveNumber; k <= a.firstMoveNumber + moves; ++k) {
        if (k % step != 0 && k != 1) continue;
        // This is the position before White's move k. If Black starts at move 10, k = 11 gives j =
        // 1, while k = 10 gives -1 and is skipped, White's move 10 lying before the start.
        const int j = 2 * (k - a.firstMoveNumber) - (a.whiteMovesFirst ? 0 : 1);
        if (j < 0 || j > plies) continue;
        const double x = f.x(j, plies);
        s += "<line x1=\"" + number(x) + "\" y1=\"" + bottom + "\" x2=\"" + number(x) + "\" y2=\"" +
             number(f.top + f.plotHeight() + 4) + "\" stroke=\"#444\"/>\n";
        s += "<text x=\"" + number(x) + "\" y=\"" + number(f.top + f.plotHeight() + 16) +
             "\" text-anchor=\"middle\" fill=\"#444\">" + std::to_string(k) + "</text>\n";
    }
    s += "<text x=\"" + number(f.left + f.plotWidth() / 2) + "\" y=\"" + number(f.height - 6) +
         "\" text-anchor=\"middle\" fill=\"#444\">move</text>\n";
    s += "<text transform=\"translate(14," + number(f.top + f.plotHeight() / 2) +
         ") rotate(-90)\" text-anchor=\"middle\" fill=\"#444\">White's expected score</text>\n";
    // The marked moves, where the evaluation stands after them.
    for (int p = 0; p < plies; ++p) {
        const MoveAnalysis& m = a.moves[p];
        if (m.judged.mark == Mark::None) continue;
        // The ply is counted as if White had opened the first move, so an even index is White's; a
        // Black start at move 10 gives index 1 and "10... ".
        const int index = p + (a.whiteMovesFirst ? 0 : 1);
        const std::string name = std::to_string(a.firstMoveNumber + index / 2) + (index % 2 == 0 ? ". " : "... ") +
                                 m.san + signOf(m.judged.mark) + " (" + m.judged.after.text() + ")";
        // The dot sits at p + 1, the position after the move, and the title inside the circle is
        // what a browser shows on hovering.
        s += "<circle class=\"mark\" cx=\"" + number(f.x(p + 1, plies)) + "\" cy=\"" +
             number(f.y(whiteExpectedScore(m.judged.after))) + "\" r=\"4.5\" fill=\"" + colourOf(m.judged.mark) +
             "\" stroke=\"#fff\" stroke-width=\"1\"><title>" + escapeXml(name) + "</title></circle>\n";
    }
    // The legend.
    double lx = f.left + f.plotWidth() - 250;
    // The entries step 84 units from 250 before the plot's right edge: 334, 418 and 502 in the
    // default frame.
    for (const Mark mark : {Mark::Inaccuracy, Mark::Mistake, Mark::Blunder}) {
        const char* name = mark == Mark::Inaccuracy ? "inaccuracy" : (mark == Mark::Mistake ? "mistake" : "blunder");
        s += "<circle cx=\"" + number(lx) + "\" cy=\"" + number(f.top - 8) + "\" r=\"4\" fill=\"" + colourOf(mark) +
             "\"/>\n<text x=\"" + number(lx + 8) + "\" y=\"" + number(f.top - 4) + "\" fill=\"#444\">" + name +
             "</text>\n";
        lx += 84;
    }
    s += "</svg>\n";
    return s;
}
