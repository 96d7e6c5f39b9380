// How a game review judges each move, from one search per position: the
// value of a position after a move is the value before the next one.
//
// A side's expected score from its evaluation in centipawns follows a
// logistic curve; a mate for the side counts as a sure win, a mate against
// it as a sure loss. A move's drop is the fall of the mover's expected score
// across the move, in percentage points.

export const MARKS = [
    {min: 15, symbol: "??", nag: 4, name: "blunder"},
    {min: 10, symbol: "?", nag: 2, name: "mistake"},
    {min: 5, symbol: "?!", nag: 6, name: "inaccuracy"},
]

// value: {cp} or {mate} from the side to move, mate > 0 when it mates.
export function expectedScore(value) {
    if (value.mate !== undefined) return value.mate > 0 ? 1 : 0
    return 1 / (1 + Math.exp(-0.00368208 * value.cp))
}

export function negate(value) {
    return value.mate !== undefined ? {mate: -value.mate} : {cp: -value.cp}
}

// Centipawns for the loss average: a mate counts as the largest value.
function clippedCp(value) {
    if (value.mate !== undefined) return value.mate > 0 ? 1000 : -1000
    return Math.max(-1000, Math.min(1000, value.cp))
}

export function markFor(drop) {
    return MARKS.find((m) => drop >= m.min) || null
}

export function accuracyOf(drop) {
    return Math.max(0, Math.min(100, 103.1668 * Math.exp(-0.04354 * drop) - 3.1669))
}

// values[i]: the value of position i (before move i) for its side to move,
// for i = 0..moves.length; moverIsWhite[i] says who made move i.
// playedBest[i] says that move i is the one the search chose itself: it has
// no drop and no mark, whatever two searches' noise says (its centipawn loss
// stays as the values give it), as in the engine's own annotation.
// Returns each move's drop, mark and accuracy, and per side (white, black)
// the accuracy and the average centipawn loss (null for a side without moves).
export function judgeGame(values, moverIsWhite, playedBest = []) {
    const moves = []
    const sides = {white: {acc: [], loss: []}, black: {acc: [], loss: []}}
    for (let i = 0; i + 1 < values.length; ++i) {
        const before = values[i]
        const after = negate(values[i + 1])
        const drop = playedBest[i] ? 0 : Math.max(0, 100 * (expectedScore(before) - expectedScore(after)))
        const accuracy = accuracyOf(drop)
        const loss = Math.max(0, clippedCp(before) - clippedCp(after))
        const side = sides[moverIsWhite[i] ? "white" : "black"]
        side.acc.push(accuracy)
        side.loss.push(loss)
        moves.push({drop, mark: markFor(drop), accuracy, loss})
    }
    const mean = (list) => (list.length === 0 ? null : list.reduce((a, b) => a + b, 0) / list.length)
    const summary = (side) => ({accuracy: mean(side.acc), averageLoss: mean(side.loss)})
    return {moves, white: summary(sides.white), black: summary(sides.black)}
}
