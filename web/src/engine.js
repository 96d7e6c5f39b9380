// The engine in the page: the WebAssembly module (engine/tolvane.js) runs
// its main thread and its search threads as web workers; this side passes
// UCI commands in and takes its lines out. One search runs at a time: a new
// one stops the running one and starts when its bestmove has come.

export function parseInfo(line) {
    const words = line.split(/\s+/)
    const info = {}
    for (let i = 1; i < words.length; ++i) {
        const w = words[i]
        if (w === "pv") {
            info.pv = words.slice(i + 1)
            break
        }
        if (w === "string") {
            info.string = words.slice(i + 1).join(" ")
            break
        }
        if (w === "score") {
            const kind = words[++i]
            const value = Number(words[++i])
            info.score = kind === "mate" ? {mate: value} : {cp: value}
            if (words[i + 1] === "lowerbound" || words[i + 1] === "upperbound") info.bound = words[++i]
        } else if (["depth", "seldepth", "multipv", "nodes", "nps", "time", "hashfull"].includes(w)) {
            info[w] = Number(words[++i])
        }
    }
    return info
}

export class Engine {
    constructor({onLine = () => {}, base = "engine/"} = {}) {
        this.onLine = onLine
        this.current = null // {onInfo, resolve, stopped}
        this.next = null
        this.waiters = []
        this.ready = globalThis.Tolvane({
            locateFile: (file) => base + file,
            mainScriptUrlOrBlob: new URL(base + "tolvane.js", location.href).href,
            print: (line) => this.receive(line),
            printErr: (line) => this.onLine(line),
        }).then(async (module) => {
            this.module = module
            const options = []
            await this.command("uci", (line) => {
                if (line.startsWith("option name ")) options.push(line)
                return line === "uciok"
            })
            this.options = options
            await this.command("isready", (line) => line === "readyok")
            return this
        })
    }

    // The spin option's range as the engine offers it.
    range(name) {
        const line = this.options.find((l) => l.startsWith(`option name ${name} type spin`))
        const m = line && line.match(/min (\d+) max (\d+)/)
        return m ? {min: Number(m[1]), max: Number(m[2])} : null
    }

    send(text) {
        this.onLine("> " + text)
        this.module.ccall("tolvane_input", null, ["string"], [text + "\n"])
    }

    // Sends text and waits for the line that done() accepts.
    command(text, done) {
        return new Promise((resolve) => {
            this.waiters.push({done, resolve})
            this.send(text)
        })
    }

    receive(line) {
        this.onLine(line)
        for (let i = 0; i < this.waiters.length; ++i)
            if (this.waiters[i].done(line)) {
                const [w] = this.waiters.splice(i, 1)
                w.resolve(line)
                return
            }
        if (!this.current) return
        if (line.startsWith("info ")) {
            if (!this.current.stopped) this.current.onInfo(parseInfo(line))
        } else if (line.startsWith("bestmove")) {
            const words = line.split(/\s+/)
            const finished = this.current
            this.current = null
            finished.resolve({bestmove: words[1], ponder: words[3], stopped: finished.stopped})
            this.startNext()
        }
    }

    // Runs "position ..." and "go ..." (setup: commands before them); resolves
    // with {bestmove, stopped} when the search ends. A later search or stop()
    // stops this one early (stopped: true).
    search({setup = [], position, go, onInfo = () => {}}) {
        return new Promise((resolve) => {
            if (this.next) this.next.resolve({bestmove: null, stopped: true})
            this.next = {setup, position, go, onInfo, resolve, stopped: false}
            if (this.current) this.stopCurrent()
            else this.startNext()
        })
    }

    stop() {
        if (this.next) {
            this.next.resolve({bestmove: null, stopped: true})
            this.next = null
        }
        if (this.current) this.stopCurrent()
    }

    stopCurrent() {
        if (this.current.stopped) return
        this.current.stopped = true
        this.send("stop")
    }

    startNext() {
        if (!this.next) return
        this.current = this.next
        this.next = null
        for (const line of this.current.setup) this.send(line)
        this.send(this.current.position)
        this.send(this.current.go)
    }

    get busy() {
        return this.current !== null
    }
}
