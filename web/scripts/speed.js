// Bench nodes per second of the native engine, of the WebAssembly module
// under node and in Chromium, in one run, and their ratios to native.
//   node scripts/speed.js [--runs N]      (npm run bench -- --runs 3)
// Needs build/tolvane (the native build), build-web (npm run build) and
// Debian's chromium. Each figure is the best of N rounds (default 1): the
// machine's other work only ever slows a run down.
import {spawn} from "node:child_process"
import {existsSync} from "node:fs"
import {join} from "node:path"
import {benchInPage, benchNodes, launchBrowser, root, serve, startModule} from "../test/support.js"

const runs = Number(process.argv[process.argv.indexOf("--runs") + 1]) || 1
const native = process.env.TOLVANE_NATIVE || join(root, "build/tolvane")

function nativeBench() {
    return new Promise((resolve, reject) => {
        const child = spawn(native, [], {stdio: ["pipe", "pipe", "inherit"]})
        let text = ""
        child.stdout.on("data", (chunk) => {
            text += chunk
            const line = text.split("\n").find((l) => l.startsWith("Bench: "))
            if (line) {
                child.stdin.end("quit\n")
                resolve(line)
            }
        })
        child.on("error", reject)
        child.stdin.write("bench\n")
    })
}

async function nodeBench() {
    const engine = await startModule()
    engine.send("bench")
    const line = await engine.waitFor((l) => l.startsWith("Bench: "))
    engine.send("quit")
    await engine.exit
    return line
}

async function chromiumBench() {
    const {server, url} = await serve()
    const browser = await launchBrowser()
    try {
        const page = await browser.newPage()
        await page.goto(url, {waitUntil: "load"})
        return await benchInPage(page)
    } finally {
        await browser.close()
        server.close()
    }
}

if (!existsSync(native)) {
    console.error(`no native engine at ${native}: cmake -S . -B build && cmake --build build`)
    process.exit(1)
}
// Rounds of all three in turn, so that a busy spell of the machine falls on
// each alike; the best round of each counts.
const runners = [["native", nativeBench], ["node", nodeBench], ["chromium", chromiumBench]]
const results = runners.map(([name]) => ({name, nps: 0, nodes: 0}))
for (let round = 0; round < runs; ++round)
    for (const [i, [, run]] of runners.entries()) {
        const result = benchNodes(await run())
        if (result.nps > results[i].nps) Object.assign(results[i], result)
    }
const base = results[0].nps
for (const r of results)
    console.log(`${r.name.padEnd(9)} ${String(r.nodes).padStart(9)} nodes ${String(r.nps).padStart(9)} nps  ${(r.nps / base).toFixed(2)}x native`)
if (new Set(results.map((r) => r.nodes)).size !== 1) {
    console.error("the node counts differ")
    process.exit(1)
}
