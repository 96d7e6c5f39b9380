// The engine module under node, without a browser: its bench signature is
// the native build's, and UCI offers Threads and Hash within what a module
// can have.
import assert from "node:assert/strict"
import {test} from "node:test"
import {benchNodes, benchSignature, startModule} from "./support.js"

test("bench in the module gives the native signature, and quit ends it", {timeout: 300000}, async () => {
    const engine = await startModule()
    engine.send("bench")
    const line = await engine.waitFor((l) => l.startsWith("Bench: "))
    assert.equal(benchNodes(line)?.nodes, benchSignature, line)
    engine.send("quit")
    assert.equal(await engine.exit, 0)
})

test("UCI: Hash is offered up to what fits in the module's heap, and a table that size is made", {timeout: 60000}, async () => {
    const engine = await startModule()
    engine.send("uci")
    await engine.waitFor((l) => l === "uciok")
    const hash = engine.lines.find((l) => l.startsWith("option name Hash "))
    const max = Number(hash.match(/max (\d+)/)[1])
    // 2 GB heap, three quarters for the tables, a power of two of 25-byte slots.
    assert.equal(max, 800, hash)
    assert.match(engine.lines.find((l) => l.startsWith("option name Threads ")), /min 1 max [1-9]\d*$/)
    engine.send(`setoption name Hash value ${max}`)
    engine.send("setoption name Hash value 4096")
    engine.send("isready")
    await engine.waitFor((l) => l === "readyok")
    const said = engine.lines.filter((l) => l.startsWith("info string setoption"))
    assert.deepEqual(said, [`info string setoption: Hash must be a number of megabytes from 1 to ${max}, not '4096'; ignored`])
    engine.send("position startpos moves e2e4")
    engine.send("go depth 6")
    assert.match(await engine.waitFor((l) => l.startsWith("bestmove")), /^bestmove [a-h][1-8][a-h][1-8]/)
    engine.send("quit")
    await engine.exit
})
