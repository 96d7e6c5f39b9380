// The "-annotate" command: games of a PGN file analysed and written back
// annotated, with an HTML report when asked for.
#pragma once

#include <string>
#include <vector>

// Runs the command with the words that follow "-annotate" on the command
// line; returns the program's exit status (0 done, 1 a bad invocation or an
// unreadable file, 130 interrupted).
int runAnnotate(const std::vector<std::string>& args);

// The usage text of the command.
std::string annotateUsage();
