// The top-level game object shared by the input thread (command interpreter)
// and the main thread (play loop).
#pragma once

#include <atomic>
#include <cstdint>
#include <istream>
#include <mutex>
#include <string>

#include "board/position.h"
#include "tolvane_version.h"

class InputReader;

inline constexpr const char* VERSION = TOLVANE_VERSION;

class Game {
public:
    Game();
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Starts the input thread on readCommands and runs the play loop here.
    void run();

    // Command interpreter (input thread).
    void readCommands(std::istream& in);
    void interruptSearch();
    void resumeAfterCommand();
    void editPosition(std::istream& in);
    void enterUserMove(const std::string& text);
    void listLegalMoves();
    void printHelp();
    void runEpdTest(const std::string& fileName);
    void disablePondering();
    // The fixed search benchmark behind "bench".
    void runBench();

    // Play loop (main thread).
    void playLoop();

    // True once "quit" or the end of the input has been read ahead while a
    // long console command runs; that command then gives way.
    bool inputEnding() const;

    std::atomic<uint8_t> searchWasRunning{0};
    std::atomic<uint8_t> running{1};
    Position* position;
    // Held while the engine's move is made on the game position and while the
    // console reports read it during a search.
    std::mutex boardMutex;
    // Standard input as the running program reads it; none in the tests
    // that drive the interpreter from a string.
    InputReader* input = nullptr;
};

extern Game* theGame;
