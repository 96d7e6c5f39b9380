// Random games written by the engine's SAN writer, for the check against
// chess.js (tests/san/check_san.js). Each line is one game:
//   FEN|e2e4 e7e5 ...|e4 e5 ...
// The games start from the starting position and from the positions of an
// EPD file when one is given (the perft suite's, with their castling, en
// passant and promotion cases). Usage: san_games GAMES SEED [FILE.epd]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "board/position.h"
#include "notation/fen.h"
#include "notation/san.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: san_games GAMES SEED [FILE.epd]\n");
        return 2;
    }
    const long games = std::atol(argv[1]);
    uint64_t state = std::strtoull(argv[2], nullptr, 10) * 2654435761u + 1;
    auto random = [&state](uint64_t n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (state >> 33) % n;
    };
    std::vector<std::string> starts{"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"};
    if (argc > 3) {
        std::ifstream epd(argv[3]);
        std::string line;
        while (std::getline(epd, line)) {
            const std::size_t semicolon = line.find(';');
            std::string fen = line.substr(0, semicolon);
            while (!fen.empty() && fen.back() == ' ') fen.pop_back();
            if (!fen.empty()) starts.push_back(fen);
        }
    }
    auto pos = std::make_unique<Position>();
    for (long g = 0; g < games; ++g) {
        // Half the games from the starting position, the rest from the suite's.
        const std::string& fen = g % 2 == 0 ? starts[0] : starts[random(starts.size())];
        if (!setUpFen(*pos, fen)) {
            std::fprintf(stderr, "bad FEN: %s\n", fen.c_str());
            return 1;
        }
        std::string coordinates, sans;
        for (int ply = 0; ply < 300 && pos->halfmoveClock < 100; ++ply) {
            MoveList legal = pos->legalMoves();
            if (legal.isEmpty()) break;
            Move m = legal.at(static_cast<int>(random(static_cast<uint64_t>(legal.size()))));
            if (!sans.empty()) {
                sans += ' ';
                coordinates += ' ';
            }
            sans += sanOf(*pos, m);
            coordinates += m.toText();
            pos->makeMove(&m);
        }
        std::printf("%s|%s|%s\n", fen.c_str(), coordinates.c_str(), sans.c_str());
    }
    return 0;
}
