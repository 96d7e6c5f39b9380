// Serves the page (dist/, made by scripts/build.js) on localhost with the two
// headers that make it cross-origin isolated, which the engine's threads
// (SharedArrayBuffer) need. PORT from the environment, 8080 otherwise; 0
// takes any free port. Prints the page's address.
import {createReadStream, existsSync, statSync} from "node:fs"
import {createServer} from "node:http"
import {dirname, extname, join, normalize, sep} from "node:path"
import {fileURLToPath} from "node:url"

const TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".svg": "image/svg+xml",
    ".wasm": "application/wasm",
    ".json": "application/json",
    ".png": "image/png",
    ".ico": "image/x-icon",
    ".txt": "text/plain; charset=utf-8",
}

// isolate: false leaves the two headers out, as a plain static host would.
export function startServer({root, port = 8080, host = "127.0.0.1", isolate = true} = {}) {
    const server = createServer((request, response) => {
        const headers = {"Cache-Control": "no-cache"}
        if (isolate) {
            headers["Cross-Origin-Opener-Policy"] = "same-origin"
            headers["Cross-Origin-Embedder-Policy"] = "require-corp"
            headers["Cross-Origin-Resource-Policy"] = "same-origin"
        }
        let path
        try {
            path = decodeURIComponent(new URL(request.url, "http://localhost").pathname)
        } catch {
            response.writeHead(400, headers).end("bad request")
            return
        }
        if (path.endsWith("/")) path += "index.html"
        const file = normalize(join(root, path))
        if (!file.startsWith(root + sep) || !existsSync(file) || !statSync(file).isFile()) {
            response.writeHead(404, {...headers, "Content-Type": "text/plain"}).end("not found")
            return
        }
        headers["Content-Type"] = TYPES[extname(file)] || "application/octet-stream"
        response.writeHead(200, headers)
        if (request.method === "HEAD") response.end()
        else createReadStream(file).pipe(response)
    })
    return new Promise((resolve) => server.listen(port, host, () => resolve(server)))
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
    const root = join(dirname(fileURLToPath(import.meta.url)), "dist")
    if (!existsSync(join(root, "index.html"))) {
        console.error("no dist/index.html: run npm run build (npm start does it)")
        process.exit(1)
    }
    const port = process.env.PORT === undefined ? 8080 : Number(process.env.PORT)
    const server = await startServer({root, port})
    console.log(`Tolvane is served at http://localhost:${server.address().port}/`)
}
