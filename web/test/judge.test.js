// The review's judging rule on hand-worked cases.
import assert from "node:assert/strict"
import {test} from "node:test"
import {accuracyOf, expectedScore, judgeGame, markFor} from "../src/judge.js"

const near = (actual, expected, what) => assert.ok(Math.abs(actual - expected) < 1e-3, `${what}: ${actual} vs ${expected}`)

test("expected score: even at 0, a sure result for a mate either way", () => {
    near(expectedScore({cp: 0}), 0.5, "cp 0")
    near(expectedScore({cp: 100}), 1 / (1 + Math.exp(-0.368208)), "cp 100")
    assert.equal(expectedScore({mate: 3}), 1)
    assert.equal(expectedScore({mate: -1}), 0)
})

test("marks at and just below each threshold", () => {
    for (const [drop, symbol] of [[4.99, null], [5, "?!"], [9.99, "?!"], [10, "?"], [14.99, "?"], [15, "??"], [80, "??"]])
        assert.equal(markFor(drop)?.symbol ?? null, symbol, `drop ${drop}`)
})

test("accuracy: 100 without a drop, held at 0 for a huge one", () => {
    near(accuracyOf(0), 99.9999, "no drop")
    near(accuracyOf(10), 103.1668 * Math.exp(-0.4354) - 3.1669, "drop 10")
    assert.equal(accuracyOf(100), 0)
})

test("a game: values are from the side to move, the drop from the mover's side", () => {
    // 1. White keeps +0.30; 1... Black lets White go to +3.00 (black's
    // expected score 0.4725 -> 0.2490); 2. White walks into a mate against it.
    const values = [{cp: 30}, {cp: -30}, {cp: 300}, {mate: 2}]
    const result = judgeGame(values, [true, false, true])
    const [w1, b1, w2] = result.moves
    near(w1.drop, 0, "white's first move")
    assert.equal(w1.mark, null)
    const e = (cp) => 1 / (1 + Math.exp(-0.00368208 * cp))
    near(b1.drop, 100 * (e(-30) - e(-300)), "black's drop")
    assert.equal(b1.mark.symbol, "??")
    near(w2.drop, 100 * e(300), "white's drop into a mate")
    assert.equal(w2.loss, 1300, "loss from +300 to a mate against, clipped at -1000")
    assert.equal(b1.loss, 270)
    near(result.white.accuracy, (w1.accuracy + w2.accuracy) / 2, "white's accuracy")
    near(result.white.averageLoss, 650, "white's average loss")
    near(result.black.averageLoss, 270, "black's average loss")
})

test("a move that gains is no drop and no loss; a side without moves has no figures", () => {
    const result = judgeGame([{cp: -200}, {cp: -100}], [true])
    assert.equal(result.moves[0].drop, 0)
    assert.equal(result.moves[0].loss, 0)
    assert.equal(result.black.accuracy, null)
})

test("the search's own choice is never marked, though its loss is kept", () => {
    // Two searches disagree: the move the first chose looks like a drop of 150 cp.
    const values = [{cp: 150}, {cp: 0}]
    const noisy = judgeGame(values, [true])
    assert.equal(noisy.moves[0].mark.symbol, "?")
    const chosen = judgeGame(values, [true], [true])
    assert.equal(chosen.moves[0].drop, 0)
    assert.equal(chosen.moves[0].mark, null)
    assert.equal(chosen.moves[0].loss, 150)
})
