// The report page's parts.
#include "analysis/report.h"

#include <cstdio>

#include "analysis/graph.h"

namespace {

// Builds the page as strings that the caller joins in order: the head leaves the body open, one
// section follows per game, and the tail closes the page. A section starts with its heading, then
// either ends with the reason the game was not analysed or goes on to the graph, a two-row table
// and a note. Text from the title and the games is escaped where it enters the markup.
std::string fixed(double v, const char* format) {
    // At most 31 characters and the terminator fit; a longer result is cut. The format must take
    // exactly one double: 87.46 with "%.1f" gives "87.5".
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, v);
    return buffer;
}

// The seven cells match the header columns in reportSection, and classes i, m and b get their
// colours in reportHead. The name is escaped here, so it is passed raw; side goes in as it is and
// must be plain text.
std::string row(const std::string& side, const std::string& name, const SideSummary& s) {
    return "<tr><th>" + side + "</th><td class=\"name\">" + escapeXml(name) + "</td><td>" + fixed(s.accuracy, "%.1f") +
           "%</td><td>" + fixed(s.averageCpLoss, "%.0f") + " cp</td><td class=\"i\">" + std::to_string(s.inaccuracies) +
           "</td><td class=\"m\">" + std::to_string(s.mistakes) + "</td><td class=\"b\">" + std::to_string(s.blunders) +
           "</td></tr>\n";
}

}  // namespace

std::string reportHead(const std::string& title) {
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>" + escapeXml(title) +
           "</title>\n<style>\n"
           "body{font-family:Helvetica,Arial,sans-serif;margin:24px;background:#fafafa;color:#222}\n"
           "h1{font-size:22px;margin:0 0 16px}\n"
           "section{background:#fff;border:1px solid #ddd;border-radius:6px;padding:12px 16px;margin:0 0 18px}\n"
           "h2{font-size:16px;margin:0 0 8px}\n"
           ".row{display:flex;flex-wrap:wrap;gap:18px;align-items:flex-start}\n"
           "svg{max-width:100%;height:auto}\n"
           "table{border-collapse:collapse;font-size:14px}\n"
           "th,td{padding:4px 9px;border-bottom:1px solid #eee;text-align:right}\n"
           "td.name{text-align:left}thead th{color:#666;font-weight:normal}\n"
           "td.i{color:#b8860b}td.m{color:#d9650b}td.b{color:#c62828}\n"
           ".note{color:#666;font-size:13px;margin-top:8px}.skipped{color:#a33}\n"
           // On a phone the summary table must fit the game's box.
           "@media(max-width:480px){body{margin:12px}section{padding:10px}th,td{padding:4px 5px}}\n"
           "</style>\n</head>\n<body>\n<h1>" +
           escapeXml(title) + "</h1>\n";
}

std::string reportSection(int number, const SourceGame& game, const GameAnalysis& a) {
    const std::string white = game.tag("White").empty() ? "White" : game.tag("White");
    const std::string black = game.tag("Black").empty() ? "Black" : game.tag("Black");
    // The result read after the moves wins over the Result tag.
    std::string result = game.result.empty() ? game.tag("Result") : game.result;
    if (result.empty()) result = "*";
    std::string s = "<section id=\"game" + std::to_string(number) + "\">\n<h2>" + std::to_string(number) + ". " +
                    escapeXml(white) + " \u2013 " + escapeXml(black) + " " + escapeXml(result) + "</h2>\n";
    std::string where;
    for (const char* name : {"Event", "Site", "Date"})
        if (!game.tag(name).empty() && game.tag(name) != "?" && game.tag(name) != "????.??.??")
            where += (where.empty() ? std::string() : std::string(", ")) + game.tag(name);
    // The heading has already opened the section, so this early return must close it.
    if (!a.analysed) {
        return s + "<p class=\"skipped\">Not annotated: " + escapeXml(a.whyNot) + "</p>\n</section>\n";
    }
    s += "<div class=\"row\">\n" + evaluationGraph(game, a);
    s += "<div>\n<table>\n<thead><tr><th></th><th></th><th>accuracy</th><th>avg. loss</th>"
         "<th title=\"inaccuracies\">?!</th><th title=\"mistakes\">?</th><th title=\"blunders\">?\?</th></tr>"
         "</thead>\n<tbody>\n";
    s += row("White", white, a.white) + row("Black", black, a.black);
    s += "</tbody>\n</table>\n";
    s += "<p class=\"note\">" + std::to_string(a.moves.size()) + " plies" + (where.empty() ? "" : " \u00b7 ") +
         escapeXml(where) + "</p>\n</div>\n</div>\n</section>\n";
    return s;
}

std::string reportTail(int games, bool interrupted) {
    // The three thresholds are fixed text, not taken from any constant.
    return std::string("<p class=\"note\">") + std::to_string(games) + (games == 1 ? " game" : " games") +
           (interrupted ? "; the run was interrupted." : ".") +
           " Marks: inaccuracy from 5, mistake from 10, blunder from 15 points of expected score lost.</p>\n"
           "</body>\n</html>\n";
}
