// What the tests share: the engine module's paths, starting it under node,
// serving the page and starting Debian's Chromium through puppeteer-core.
import {mkdtempSync, readFileSync, rmSync} from "node:fs"
import {createRequire} from "node:module"
import {tmpdir} from "node:os"
import {dirname, join} from "node:path"
import {fileURLToPath} from "node:url"
import {startServer} from "../server.js"

export const web = join(dirname(fileURLToPath(import.meta.url)), "..")
export const root = join(web, "..")
export const dist = join(web, "dist")
export const engineDir = process.env.TOLVANE_WEB_BUILD || join(root, "build-web")
export const benchSignature = Number(readFileSync(join(root, "tests/bench.signature"), "utf8").trim())

// The module under node: send(text) passes input lines, waitFor(test)
// resolves with the first line (from now on) that test accepts.
export async function startModule() {
    const require = createRequire(import.meta.url)
    const Tolvane = require(join(engineDir, "tolvane.js"))
    const lines = []
    let waiters = []
    // The module's threads do not keep node running: this does, until it ends.
    const alive = setInterval(() => {}, 1000)
    let exited
    const exit = new Promise((resolve) => (exited = resolve)).finally(() => clearInterval(alive))
    const module = await Tolvane({
        // Given here, the binary is not fetched: node's fetch takes no file path.
        wasmBinary: readFileSync(join(engineDir, "tolvane.wasm")),
        // Not node's own command line: the engine would take it for its options.
        arguments: [],
        print: (line) => {
            lines.push(line)
            waiters = waiters.filter((w) => !(w.test(line) && (w.resolve(line), true)))
        },
        printErr: (line) => lines.push(line),
        // The engine's "quit" ends main; the test process goes on.
        quit: (status) => exited(status),
        onExit: (status) => exited(status),
    })
    return {
        lines,
        exit,
        send: (text) => module.ccall("tolvane_input", null, ["string"], [text + "\n"]),
        waitFor: (test) => new Promise((resolve) => waiters.push({test, resolve})),
    }
}

export function chromiumPath() {
    return process.env.CHROMIUM || "/usr/bin/chromium"
}

// Chromium as CI runs it (as root, no sandbox, no network), with a new
// empty profile each time.
export async function launchBrowser() {
    const puppeteer = (await import("puppeteer-core")).default
    const profile = mkdtempSync(join(tmpdir(), "tolvane-chromium-"))
    const browser = await puppeteer.launch({
        executablePath: chromiumPath(),
        headless: true,
        args: [
            "--no-sandbox",
            "--disable-gpu",
            "--disable-quic",
            "--no-first-run",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            `--user-data-dir=${profile}`,
        ],
    })
    const close = browser.close.bind(browser)
    browser.close = async () => {
        await close()
        rmSync(profile, {recursive: true, force: true})
    }
    return browser
}

export async function serve(options = {}) {
    const server = await startServer({root: dist, port: 0, ...options})
    return {server, url: `http://127.0.0.1:${server.address().port}/`}
}

// Runs bench in a module of its own in the page; resolves with the Bench line.
export function benchInPage(page) {
    return page.evaluate(
        () =>
            new Promise((resolve) => {
                let module = null
                globalThis
                    .Tolvane({
                        locateFile: (file) => "engine/" + file,
                        mainScriptUrlOrBlob: new URL("engine/tolvane.js", location.href).href,
                        print: (line) => {
                            if (!line.startsWith("Bench: ")) return
                            module.ccall("tolvane_input", null, ["string"], ["quit\n"])
                            resolve(line)
                        },
                        printErr: () => {},
                    })
                    .then((m) => {
                        module = m
                        m.ccall("tolvane_input", null, ["string"], ["bench\n"])
                    })
            }),
    )
}

export function benchNodes(line) {
    const m = line.match(/^Bench: (\d+) nodes, (\d+) nps/)
    return m ? {nodes: Number(m[1]), nps: Number(m[2])} : null
}
