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

test("UCI: Hash up to what fits in the module's heap, a table that size, and searches with two threads", {timeout: 60000}, async () => {
    const engine = await startModule()
    engine.send("uci")
    await engine.waitFor((l) => l === "uciok")
    const hash = engine.lines.find((l) => l.startsWith("option name Hash "))
    const max = Number(hash.match(/max (\d+)/)[1])
    // 2 GB heap, three quarters for the tables: a power of two of 16-byte
    // slots and the pawn table's 512 KB.
    assert.equal(max, 1025, hash)
    const threads = engine.lines.find((l) => l.startsWith("option name Threads "))
    assert.match(threads, /min 1 max [1-9]\d*$/)
    engine.send(`setoption name Hash value ${max}`)
    engine.send("setoption name Hash value 4096")
    engine.send("isready")
    await engine.waitFor((l) => l === "readyok")
    const said = engine.lines.filter((l) => l.startsWith("info string setoption"))
    assert.deepEqual(said, [`info string setoption: Hash must be a number of megabytes from 1 to ${max}, not '4096'; ignored`])
    // Two searches with a helper thread each (where there are two cores):
    // the threads start and end again.
    engine.send(`setoption name Threads value ${Math.min(2, Number(threads.match(/max (\d+)/)[1]))}`)
    for (const moves of ["e2e4", "d2d4"]) {
        engine.send(`position startpos moves ${moves}`)
        engine.send("go depth 8")
        assert.match(await engine.waitFor((l) => l.startsWith("bestmove")), /^bestmove [a-h][1-8][a-h][1-8]/)
    }
    engine.send("quit")
    await engine.exit
})

test("mem reports the module's heap, not the host's memory", {timeout: 60000}, async () => {
    const engine = await startModule()
    engine.send("mem")
    const free = Number((await engine.waitFor((l) => l.startsWith("Free virtual memory: "))).split(": ")[1])
    const figure = (name) => Number(engine.lines.find((l) => l.startsWith(name + ": ")).split(": ")[1])
    const limit = 2 * 1024 ** 3
    assert.equal(figure("Tot. physical memory"), limit)
    assert.equal(figure("Tot. virtual memory"), limit)
    // The heap has grown to a few megabytes of its 2 GB.
    assert.ok(free > limit - 256 * 1024 ** 2 && free < limit, `free ${free}`)
    assert.equal(figure("Free physical memory"), free)
    engine.send("quit")
    await engine.exit
})
