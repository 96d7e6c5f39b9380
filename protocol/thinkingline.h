// The thinking lines of both protocols, made from a search's values.
#pragma once

#include <cstdint>
#include <string>

#include "search/report.h"

// xboard: ply, score, centiseconds, nodes and the line, each followed by a
// blank. While pondering the opponent is to move in the searched position,
// and interfaces read the score as the engine's own, so it is turned round.
std::string xboardThinkingLine(const IterationReport& r);
// The summary a chess server's whisper repeats: time, nodes, speed and line.
std::string whisperSummary(const IterationReport& r);
// The whisper after a search: the mate when the search ended on one, else
// the last completed iteration's depth and value, the time, and its summary.
std::string whisperLine(const SearchResult& result, const std::string& summary, int32_t elapsed);
// UCI: "info depth D score cp S nodes N nps P time T pv ...", a mate as
// "score mate M" in moves (negative when the engine is mated).
std::string uciInfoLine(const IterationReport& r);
// UCI's line for a root without a legal move, before "bestmove 0000": a mate
// (score mate 0) when the side to move is in check, a stalemate (cp 0) else.
std::string uciNoMoveLine(bool inCheck);
