// The HTML report: one page, written game by game, with each game's
// evaluation graph beside its summary table. It needs no network: the
// pictures are inline SVG and the style is in the page.
#pragma once

#include <string>

#include "analysis/annotator.h"
#include "analysis/sourcegame.h"

// The page's opening, up to the first game.
std::string reportHead(const std::string& title);
// One game's section; number counts the games of the file from 1.
std::string reportSection(int number, const SourceGame& game, const GameAnalysis& analysis);
// The page's end, with the number of games it shows.
std::string reportTail(int games, bool interrupted);
