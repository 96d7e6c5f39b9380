// The four castling rights as one value: a set of four bits, kept by the
// position, saved in a move's undo information and stored in the
// transposition table.
#pragma once

#include <cstdint>

class CastlingRights {
public:
    // One bit a right, in the order of the FEN field KQkq.
    enum Right : uint8_t { WHITE_SHORT = 1, WHITE_LONG = 2, BLACK_SHORT = 4, BLACK_LONG = 8 };
    static constexpr uint8_t ALL = WHITE_SHORT | WHITE_LONG | BLACK_SHORT | BLACK_LONG;

    constexpr CastlingRights() = default;
    // From the four bits of the rights; other bits are dropped.
    constexpr explicit CastlingRights(unsigned bits) : rights(static_cast<uint8_t>(bits & ALL)) {}
    static constexpr CastlingRights all() { return CastlingRights(ALL); }

    constexpr bool has(Right r) const { return (rights & r) != 0; }
    constexpr bool whiteShort() const { return has(WHITE_SHORT); }
    constexpr bool whiteLong() const { return has(WHITE_LONG); }
    constexpr bool blackShort() const { return has(BLACK_SHORT); }
    constexpr bool blackLong() const { return has(BLACK_LONG); }
    constexpr bool any() const { return rights != 0; }
    // The rights as four bits: WHITE_SHORT, WHITE_LONG, BLACK_SHORT, BLACK_LONG.
    constexpr uint8_t bits() const { return rights; }

    // Rights given or taken, one or several at once (WHITE_SHORT | WHITE_LONG).
    constexpr void grant(unsigned some) { rights = static_cast<uint8_t>(rights | (some & ALL)); }
    constexpr void remove(unsigned some) { rights = static_cast<uint8_t>(rights & ~some); }
    constexpr void set(Right r, bool on) { on ? grant(r) : remove(r); }

    constexpr bool operator==(const CastlingRights&) const = default;

private:
    uint8_t rights = 0;
};
