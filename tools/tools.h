// The developers' commands: the bench, the EPD test runner. Each writes
// through the engine's front end and leaves the game as it was.
#pragma once

#include <string>

class Engine;
class SearchState;

// Searches the built-in positions to a fixed depth with search, a fresh
// search state of the bench's own, on emptied tables; the total node count
// is the engine's behavioural signature.
void runBench(Engine& engine, SearchState& search);
// The bench ("bench" in both protocols), with no search running: a search
// of its own on the engine's tables, ended within moments once "quit" or
// the end of the input has been read ahead.
void runBenchGivingWay(Engine& engine);
// Runs an EPD suite at the fixed depth or time per move of the settings.
void runEpdTest(Engine& engine, const std::string& fileName);
