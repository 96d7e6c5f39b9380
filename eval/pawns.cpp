// Pawn structure: free files, centre pawns, doubled and isolated files and
// the pawn square tables, cached in the pawn table under the pawn key.
#include <cstdint>

#include "board/bits.h"
#include "board/lookup.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "eval/pawntable.h"
#include "eval/tables.h"

namespace {

constexpr int DOUBLED_PENALTY = 15;
constexpr int ISOLATED_PENALTY = 15;
constexpr int CENTRE_FILE_BONUS = 15;

// Bonus for a file on which the opponent has no pawn on it or beside it.
// Centre pawns get their own bonus, so the d and e files get less here.
constexpr int freeFileBonus(int file, bool endGame) {
    const bool centre = file == 4 || file == 5;
    if (endGame) return centre ? 80 : 100;
    return centre ? 40 : 50;
}

// Bit f-1 set for every file f with a pawn on it.
uint8_t filesWithPawns(const int32_t (&pawnsOnFile)[9]) {
    uint8_t files = 0;
    for (int f = 1; f <= 8; ++f)
        if (pawnsOnFile[f] > 0) files |= static_cast<uint8_t>(1u << (f - 1));
    return files;
}

// Files f-1, f and f+1 as a file set (files off the board drop out).
constexpr uint8_t fileAndNeighbours(int file) {
    const unsigned bit = 1u << (file - 1);
    return static_cast<uint8_t>(bit | (bit << 1) | (bit >> 1));
}

// The file terms of one side, from that side's point of view.
int fileTerms(const int32_t (&ownOnFile)[9], uint8_t enemyFiles, bool endGame) {
    int score = 0;
    for (int f = 1; f <= 8; ++f) {
        const int count = ownOnFile[f];
        if (count <= 0) continue;
        if ((enemyFiles & fileAndNeighbours(f)) == 0) score += freeFileBonus(f, endGame);
        if (f == 4 || f == 5) score += CENTRE_FILE_BONUS;
        if (count >= 2) score -= DOUBLED_PENALTY * (count - 1);
    }
    return score;
}

}  // namespace

int16_t eval::computePawnScore(const Position& pos, uint8_t& whiteFiles, uint8_t& blackFiles) {
    const bool endGame = pos.officerCount <= 4;
    whiteFiles = filesWithPawns(pos.whitePawnsOnFile);
    blackFiles = filesWithPawns(pos.blackPawnsOnFile);

    int ps = fileTerms(pos.whitePawnsOnFile, blackFiles, endGame);
    ps += endGame ? sumOver(pos.whitePawns, pawnTableEndWhite) : sumOver(pos.whitePawns, pawnTableWhite);
    ps -= fileTerms(pos.blackPawnsOnFile, whiteFiles, endGame);
    ps -= endGame ? sumOver(pos.blackPawns, pawnTableEndBlack) : sumOver(pos.blackPawns, pawnTableBlack);
    // An isolated file costs the same however many pawns it holds.
    ps += ISOLATED_PENALTY * (isolatedBits[blackFiles] - isolatedBits[whiteFiles]);
    return static_cast<int16_t>(ps);
}

// The cache is keyed by the pawns alone, so a score computed in one phase is
// returned unchanged in the other until its slot is overwritten.
int16_t eval::pawnScore(const Position& pos, PawnTable& pawns) {
    if (const auto entry = pawns.probePawn(pos.pawnHashKey)) return entry->score;
    uint8_t whiteFiles = 0;
    uint8_t blackFiles = 0;
    const int16_t score = computePawnScore(pos, whiteFiles, blackFiles);
    pawns.storePawn(pos.pawnHashKey, score, whiteFiles, blackFiles);
    return score;
}
