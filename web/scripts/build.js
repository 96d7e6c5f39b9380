// Builds what the page lacks and lays it out in web/dist/:
// - the engine (build-web/tolvane.js, .wasm, .worker.js), built with the
//   CMake preset web-release when it is not there yet (or when REBUILD=1);
// - the page's own files (src/);
// - the packages it uses, from node_modules (npm ci): the board
//   (cm-chessboard), chess.js and coi-serviceworker.
// Nothing is fetched: the page loads everything from its own folder.
import {execFileSync} from "node:child_process"
import {cpSync, existsSync, mkdirSync, rmSync} from "node:fs"
import {dirname, join} from "node:path"
import {fileURLToPath} from "node:url"

const web = join(dirname(fileURLToPath(import.meta.url)), "..")
const root = join(web, "..")
const engineDir = process.env.TOLVANE_WEB_BUILD || join(root, "build-web")
const dist = join(web, "dist")
const engineFiles = ["tolvane.js", "tolvane.wasm", "tolvane.worker.js"]

function buildEngine() {
    const env = {
        ...process.env,
        NODE_PATH: "/usr/share/nodejs",
        NODE_OPTIONS: "--no-experimental-fetch",
    }
    const run = (args) => execFileSync("cmake", args, {cwd: root, env, stdio: "inherit"})
    console.log("building the engine: cmake --preset web-release && cmake --build --preset web-release")
    run(["--preset", "web-release"])
    run(["--build", "--preset", "web-release"])
}

const missing = engineFiles.filter((f) => !existsSync(join(engineDir, f)))
if (missing.length > 0 || process.env.REBUILD === "1") {
    if (process.env.TOLVANE_WEB_BUILD) {
        console.error(`no ${missing.join(", ")} in ${engineDir}`)
        process.exit(1)
    }
    buildEngine()
}
for (const module of ["cm-chessboard", "chess.js", "coi-serviceworker"]) {
    if (!existsSync(join(web, "node_modules", module))) {
        console.error(`node_modules/${module} is missing: run npm ci in web/ first`)
        process.exit(1)
    }
}

rmSync(dist, {recursive: true, force: true})
mkdirSync(join(dist, "engine"), {recursive: true})
cpSync(join(web, "src"), dist, {recursive: true})
for (const f of engineFiles) cpSync(join(engineDir, f), join(dist, "engine", f))
const vendor = join(dist, "vendor")
const nm = join(web, "node_modules")
cpSync(join(nm, "cm-chessboard/src"), join(vendor, "cm-chessboard/src"), {recursive: true})
cpSync(join(nm, "cm-chessboard/assets"), join(vendor, "cm-chessboard/assets"), {
    recursive: true,
    filter: (f) => !/\.(scss|map)$/.test(f),
})
cpSync(join(nm, "cm-chessboard/LICENSE"), join(vendor, "cm-chessboard/LICENSE"))
cpSync(join(nm, "chess.js/dist/esm/chess.js"), join(vendor, "chess.js/chess.js"))
cpSync(join(nm, "chess.js/LICENSE"), join(vendor, "chess.js/LICENSE"))
// The service worker must sit at the top of the page's folder to serve it all.
cpSync(join(nm, "coi-serviceworker/coi-serviceworker.min.js"), join(dist, "coi-serviceworker.js"))
cpSync(join(nm, "coi-serviceworker/LICENSE"), join(vendor, "coi-serviceworker.LICENSE"))
console.log(`page ready in ${dist}`)
