// The page in Debian's Chromium: the engine starts and answers, its bench
// signature is the native one, a whole game is played by clicking, an
// analysis shows its lines, the PGN holds the moves played, a review marks a
// blunder, and the page is usable without the isolation headers (through its
// service worker) or says why not. No test may leave a console error.
// Screenshots at phone and desktop width go to web/artifacts/.
import assert from "node:assert/strict"
import {mkdirSync, mkdtempSync, writeFileSync} from "node:fs"
import {tmpdir} from "node:os"
import {join} from "node:path"
import {after, before, describe, test} from "node:test"
import {Chess} from "chess.js"
import {benchInPage, benchNodes, benchSignature, launchBrowser, serve, web} from "./support.js"

const artifacts = join(web, "artifacts")
let browser
let isolated // the server with the two headers
const errors = []

async function openPage(url, {width = 1280, height = 900} = {}) {
    const page = await browser.newPage()
    await page.setViewport({width, height})
    page.on("console", (message) => {
        if (message.type() === "error") errors.push(`${url}: ${message.text()}`)
    })
    page.on("pageerror", (error) => errors.push(`${url}: ${error.message}`))
    page.on("request", (request) => {
        const target = new URL(request.url())
        if (!["data:", "blob:"].includes(target.protocol) && target.origin !== new URL(url).origin)
            errors.push(`${url}: loads ${request.url()} from elsewhere`)
    })
    await page.goto(url, {waitUntil: "load"})
    return page
}

async function readyPage(options) {
    const page = await openPage(isolated.url, options)
    await page.waitForFunction(() => document.getElementById("engine-status").textContent === "Engine ready", {
        timeout: 60000,
    })
    return page
}

const state = (page, expression) => page.evaluate(`(() => { const s = window.tolvane.state; return ${expression} })()`)

// Clicks the middle of a square, as a person would: on the piece there, if any.
async function clickSquare(page, square) {
    const box = await page.$eval(`#board rect[data-square="${square}"]`, (rect) => {
        rect.scrollIntoView({block: "nearest"})
        const r = rect.getBoundingClientRect()
        return {x: r.x + r.width / 2, y: r.y + r.height / 2}
    })
    await page.mouse.click(box.x, box.y)
}

// Clicks from, then to, until the page takes the move (or asks for the
// promotion piece). A click that falls while the board still animates the
// engine's last move can be lost, as it can for a person, who clicks again.
async function clickMove(page, from, to) {
    const before = await state(page, "s.game.history().length")
    for (let attempt = 0; attempt < 4; ++attempt) {
        await clickSquare(page, from)
        await clickSquare(page, to)
        const taken = await page
            .waitForFunction(
                (n) =>
                    window.tolvane.state.game.history().length !== n ||
                    document.querySelector(".promotion-dialog-button") !== null,
                {timeout: 3000},
                before,
            )
            .then(
                () => true,
                () => false,
            )
        if (taken) return
    }
}

async function choose(page, selector, value) {
    await page.select(selector, value)
}

before(async () => {
    mkdirSync(artifacts, {recursive: true})
    isolated = await serve()
    browser = await launchBrowser()
})

after(async () => {
    await browser?.close()
    isolated?.server.close()
})

describe("the page", {timeout: 600000}, () => {
    test("loads, and the engine answers uci", async () => {
        const page = await readyPage()
        const log = await page.$eval("#log", (e) => e.textContent)
        assert.match(log, /^id name Tolvane /m)
        assert.match(log, /^uciok$/m)
        assert.equal(await page.evaluate(() => window.crossOriginIsolated), true)
        await page.close()
    })

    test("bench in the page's engine module gives the native signature", async () => {
        const page = await readyPage()
        const line = await benchInPage(page)
        assert.equal(benchNodes(line)?.nodes, benchSignature, line)
        await page.close()
    })

    test("a whole game by clicking, to its end, and the PGN holds its moves", async () => {
        const page = await readyPage()
        await choose(page, "#strength", "depth:2")
        const replica = new Chess()
        // A weak player: a fixed pseudo-random choice, so the engine wins.
        let seed = 12345
        const random = (n) => {
            seed = (seed * 1103515245 + 12345) % 2147483648
            return seed % n
        }
        for (let ply = 0; ply < 400 && !replica.isGameOver(); ++ply) {
            if (replica.turn() === "w") {
                const moves = replica.moves({verbose: true})
                const move = moves[random(moves.length)]
                await clickMove(page, move.from, move.to)
                if (move.promotion) {
                    await page.waitForSelector(".promotion-dialog-button[data-piece='wq']", {visible: true})
                    await page.click(".promotion-dialog-button[data-piece='wq']")
                }
                replica.move({from: move.from, to: move.to, promotion: move.promotion ? "q" : undefined})
            } else {
                // The engine's reply, read from the board and matched to a legal move.
                await page.waitForFunction(
                    (n) => window.tolvane.state.game.history().length >= n,
                    {timeout: 30000},
                    ply + 1,
                )
                const placement = await page.evaluate(() => window.tolvane.board.getPosition())
                const reply = replica.moves({verbose: true}).find((m) => {
                    replica.move(m)
                    const same = replica.fen().split(" ")[0] === placement
                    replica.undo()
                    return same
                })
                assert.ok(reply, `the board after the engine's move is no legal move away: ${placement}`)
                replica.move(reply)
            }
            await page
                .waitForFunction((n) => window.tolvane.state.game.history().length >= n, {timeout: 10000}, ply + 1)
                .catch(async () => {
                    const seen = await state(page, "s.game.history()")
                    assert.fail(`after ${replica.history().join(" ")} the page has ${seen.join(" ")}`)
                })
        }
        assert.ok(replica.isGameOver(), "the game has ended")
        console.log(`game: ${replica.history().join(" ")}`)
        const status = await page.$eval("#status", (e) => e.textContent)
        const expected = replica.isCheckmate() ? /(1-0|0-1) · (White|Black) wins by checkmate/ : /1\/2-1\/2 · Draw/
        assert.match(status, expected)
        await page.click("details summary")
        const pgn = await page.$eval("#pgn", (e) => e.value)
        const exported = new Chess()
        exported.loadPgn(pgn)
        assert.deepEqual(exported.history(), replica.history())
        assert.match(pgn, new RegExp(`\\[Result "${status.split(" ")[0].replace("/", "\\/")}"\\]`))
        await page.close()
    })

    test("as Black: the engine opens, and taking back returns to the person's move", async () => {
        const page = await readyPage()
        await choose(page, "#strength", "depth:3")
        await choose(page, "#color", "b")
        await page.click("#new-game")
        await page.waitForFunction(() => window.tolvane.state.game.history().length === 1, {timeout: 30000})
        assert.equal(await page.evaluate(() => window.tolvane.board.getOrientation()), "b")
        const opening = await state(page, "s.game.history({verbose: true})[0]")
        const reply = new Chess()
        reply.move(opening.san)
        const move = reply.moves({verbose: true}).find((m) => m.piece === "n")
        await clickMove(page, move.from, move.to)
        await page.waitForFunction(() => window.tolvane.state.game.history().length === 3, {timeout: 30000})
        await page.click("#takeback")
        assert.deepEqual(await state(page, "s.game.history()"), [opening.san])
        assert.match(await page.$eval("#status", (e) => e.textContent), /^Your move/)
        await page.close()
    })

    test("an opening book chosen from a file is played from", async () => {
        // One Polyglot entry: after 1. e4 (key 823c9b50fd114196), g8h6 (a
        // move the engine would not choose by itself).
        const entry = Buffer.alloc(16)
        entry.writeBigUInt64BE(0x823c9b50fd114196n, 0)
        entry.writeUInt16BE((7 | (5 << 3)) | ((6 | (7 << 3)) << 6), 8)
        entry.writeUInt16BE(1, 10)
        const book = join(mkdtempSync(join(tmpdir(), "tolvane-book-")), "one.bin")
        writeFileSync(book, entry)
        const page = await readyPage()
        await page.click("details:nth-of-type(2) summary")
        const input = await page.$("#book-file")
        await input.uploadFile(book)
        await page.waitForFunction(() => /one\.bin/.test(document.getElementById("settings-message").textContent))
        await choose(page, "#strength", "time:500")
        await clickMove(page, "e2", "e4")
        await page.waitForFunction(() => window.tolvane.state.game.history().length === 2, {timeout: 30000})
        assert.deepEqual(await state(page, "s.game.history()"), ["e4", "Nh6"])
        assert.match(await page.$eval("#log", (e) => e.textContent), /info string book move g8h6/)
        await page.close()
    })

    test("promotion asks for the piece", async () => {
        const page = await readyPage()
        await page.click("#tab-analyse")
        await page.click("details summary")
        await page.$eval("#fen", (e) => (e.value = "8/4P1k1/8/8/8/8/8/4K3 w - - 0 1"))
        await page.click("#set-fen")
        await page.waitForFunction(() => window.tolvane.board.getPiece("e7") === "wp")
        await clickMove(page, "e7", "e8")
        await page.waitForSelector(".promotion-dialog-button[data-piece='wn']", {visible: true})
        await page.click(".promotion-dialog-button[data-piece='wn']")
        await page.waitForFunction(() => window.tolvane.state.game.history().length === 1)
        assert.deepEqual(await state(page, "s.game.history()"), ["e8=N+"])
        await page.close()
    })

    test("analysis shows several lines in SAN, with depth and speed", async () => {
        const page = await readyPage()
        await page.click("#tab-analyse")
        await choose(page, "#multipv", "3")
        await clickMove(page, "e2", "e4")
        await page.waitForFunction(
            () =>
                document.querySelectorAll("#lines li:not(.pending)").length === 3 &&
                /depth ([5-9]|\d\d)/.test(document.getElementById("analysis-info").textContent),
            {timeout: 60000},
        )
        const lines = await page.$$eval("#lines li:not(.pending)", (items) => items.map((li) => li.textContent))
        for (const line of lines) assert.match(line, /^[+-]?\d+\.\d\d 1… [NBRQK]?[a-h]?x?[a-h][1-8]/, line)
        assert.equal(new Set(lines.map((l) => l.split(" ")[2])).size, 3, "three different first moves")
        assert.match(await page.$eval("#evalbar-text", (e) => e.textContent), /^[+-]?\d+\.\d\d$/)
        await page.close()
    })

    test("analysis: stepping back keeps the line in the PGN; another move replaces the rest", async () => {
        const page = await readyPage()
        await page.click("#tab-analyse")
        for (const [i, [from, to]] of [["e2", "e4"], ["e7", "e5"], ["g1", "f3"]].entries()) {
            await clickMove(page, from, to)
            await page.waitForFunction((n) => window.tolvane.state.game.history().length === n, {}, i + 1)
        }
        await page.keyboard.press("ArrowLeft")
        await page.click("#back")
        assert.deepEqual(await state(page, "s.game.history()"), ["e4"])
        assert.match(await page.$eval("#pgn", (e) => e.value), /1\. e4 e5 2\. Nf3 \*$/)
        await page.click("#forward")
        assert.deepEqual(await state(page, "s.game.history()"), ["e4", "e5"])
        await page.click('#moves [data-ply="1"]')
        await clickMove(page, "c7", "c5")
        assert.deepEqual(await state(page, "s.game.history()"), ["e4", "c5"])
        assert.match(await page.$eval("#pgn", (e) => e.value), /1\. e4 c5 \*$/)
        await page.close()
    })

    test("a review marks the blunder that allows a mate in one", async () => {
        const page = await readyPage()
        await page.click("details summary")
        await page.$eval("#pgn", (e) => (e.value = "1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7#"))
        await page.click("#load-pgn")
        await page.click("#review")
        await page.waitForFunction(() => document.querySelectorAll("#review-summary p").length === 2, {timeout: 120000})
        const marked = await page.$$eval("#moves .move", (moves) => moves.map((m) => m.textContent))
        assert.equal(marked[5], "Nf6??")
        assert.match(await page.$eval("#review-summary", (e) => e.textContent), /Black: accuracy \d+\.\d %.*1 blunder,/)
        assert.ok((await page.$$("#graph .graph-blunder")).length >= 1)
        const path = join(artifacts, "page-review.png")
        await page.screenshot({path})
        console.log(`screenshot: ${path}`)
        await page.close()
    })

    test("screenshots at phone and desktop width", async () => {
        for (const [name, viewport] of [
            ["phone", {width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true}],
            ["desktop", {width: 1366, height: 860}],
        ]) {
            const page = await readyPage(viewport)
            await page.click("#tab-analyse")
            await clickMove(page, "e2", "e4")
            await clickMove(page, "c7", "c5")
            await page.waitForFunction(() => document.querySelectorAll("#lines li:not(.pending)").length === 3, {timeout: 60000})
            await new Promise((r) => setTimeout(r, 1500))
            const path = join(artifacts, `page-${name}.png`)
            await page.screenshot({path, fullPage: name === "phone"})
            console.log(`screenshot: ${path}`)
            // Nothing wider than the screen.
            const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth)
            assert.ok(overflow <= 0, `${name}: the page is ${overflow}px wider than the screen`)
            await page.close()
        }
    })

    test("no console errors on any page, and nothing loaded from elsewhere", () => {
        assert.deepEqual(errors.slice(0, 10), [], `${errors.length} errors`)
    })
})

describe("served without the isolation headers", {timeout: 120000}, () => {
    let plain
    before(async () => {
        plain = await serve({isolate: false})
    })
    after(() => plain.server.close())

    test("the service worker makes the page isolated and the engine runs", async () => {
        const page = await openPage(plain.url)
        await page.waitForFunction(() => document.getElementById("engine-status").textContent === "Engine ready", {
            timeout: 60000,
        })
        assert.equal(await page.evaluate(() => window.crossOriginIsolated), true)
        await page.close()
    })

    test("without the service worker the page says why the engine cannot run", async () => {
        const context = await browser.createBrowserContext()
        const page = await context.newPage()
        await page.goto(plain.url + "?nosw", {waitUntil: "load"})
        await page.waitForSelector("#isolation", {visible: true})
        assert.match(await page.$eval("#isolation", (e) => e.textContent), /cross-origin isolated/)
        assert.equal(await page.$eval("#engine-status", (e) => e.textContent), "Engine unavailable")
        assert.ok(await page.$("#board svg"), "the board is there")
        await context.close()
    })
})
