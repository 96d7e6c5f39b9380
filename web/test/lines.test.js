// The analysis lines shown while the engine sends a new depth line by line.
import assert from "node:assert/strict"
import {test} from "node:test"
import {keepLine, linesToShow} from "../src/lines.js"

const info = (depth, multipv, ...pv) => ({depth, multipv, pv})
const firstMoves = (lines, count) => linesToShow(lines, count).map((l) => `${l.depth}:${l.pv[0]}`)

test("while a new depth comes in, every place shows a different move, the deepest first", () => {
    // What the engine sent after 1. e4 with MultiPV 3: depth 3 begins with the
    // move that was third at depth 2.
    let lines = []
    for (const line of [info(2, 1, "d7d5"), info(2, 2, "e7e5"), info(2, 3, "g8f6")]) lines = keepLine(lines, line)
    const steps = [
        [info(3, 1, "g8f6"), ["3:g8f6", "2:d7d5", "2:e7e5"]],
        [info(3, 2, "e7e6"), ["3:g8f6", "3:e7e6", "2:d7d5"]],
        [info(3, 3, "e7e5"), ["3:g8f6", "3:e7e6", "3:e7e5"]],
        [info(4, 1, "e7e5"), ["4:e7e5", "3:g8f6", "3:e7e6"]],
    ]
    for (const [line, shown] of steps) {
        lines = keepLine(lines, line)
        assert.deepEqual(firstMoves(lines, 3), shown, `after depth ${line.depth} line ${line.multipv}`)
    }
    assert.ok(lines.every((l) => l.depth >= 3), "depths before the last two are dropped")
})

test("a line sent again at its depth replaces the one before; fewer places show fewer lines", () => {
    let lines = [info(5, 1, "e2e4"), info(5, 2, "d2d4")]
    lines = keepLine(lines, info(5, 2, "c2c4", "e7e5"))
    assert.deepEqual(firstMoves(lines, 3), ["5:e2e4", "5:c2c4"])
    assert.deepEqual(firstMoves(lines, 1), ["5:e2e4"])
    assert.deepEqual(linesToShow([], 3), [])
})
