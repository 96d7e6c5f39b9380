// The page: a game against Tolvane or an analysis, on a cm-chessboard board
// with chess.js keeping the rules, and the engine (engine.js) in the page's
// web workers.
import {Chessboard, COLOR, FEN, INPUT_EVENT_TYPE} from "./vendor/cm-chessboard/src/Chessboard.js"
import {Markers, MARKER_TYPE} from "./vendor/cm-chessboard/src/extensions/markers/Markers.js"
import {
    PromotionDialog,
    PROMOTION_DIALOG_RESULT_TYPE,
} from "./vendor/cm-chessboard/src/extensions/promotion-dialog/PromotionDialog.js"
import {Chess, DEFAULT_POSITION, validateFen} from "./vendor/chess.js/chess.js"
import {Engine} from "./engine.js"
import {expectedScore, judgeGame, negate} from "./judge.js"
import {keepLine, linesToShow} from "./lines.js"

const REVIEW_DEPTH = 8
const $ = (id) => document.getElementById(id)

const state = {
    game: new Chess(),
    startFen: DEFAULT_POSITION,
    player: "w", // the side the person plays in a game
    mode: "play", // or "analyse"
    over: null, // {result, reason} once the game has ended
    values: [], // values[ply]: the engine's value of that position, White's view
    review: null, // {moves, white, black} of the last review
    reviewing: false,
    promoting: false,
    future: [], // in analysis, the moves after the position shown (stepped back over)
    lines: [], // the analysis lines of the last two depths, as the engine sent them
    multiPvSent: 0,
    setup: [], // options to send before the next search
    engine: null,
}

// --- the board ---

const board = new Chessboard($("board"), {
    position: FEN.start,
    assetsUrl: "vendor/cm-chessboard/assets/",
    style: {cssClass: "default", borderType: "none", showCoordinates: true, animationDuration: 150},
    extensions: [{class: Markers, props: {autoMarkers: MARKER_TYPE.frame}}, {class: PromotionDialog}],
})

function canMove(color) {
    if (state.over || state.reviewing) return false
    if (state.game.turn() !== color) return false
    return state.mode === "analyse" || color === state.player
}

function inputHandler(event) {
    const game = state.game
    switch (event.type) {
        case INPUT_EVENT_TYPE.moveInputStarted: {
            const piece = game.get(event.squareFrom)
            if (!piece || !canMove(piece.color)) return false
            return game.moves({square: event.squareFrom}).length > 0
        }
        case INPUT_EVENT_TYPE.validateMoveInput: {
            const candidates = game
                .moves({square: event.squareFrom, verbose: true})
                .filter((m) => m.to === event.squareTo)
            if (candidates.length === 0) return false
            if (candidates.some((m) => m.promotion)) {
                state.promoting = true
                board.showPromotionDialog(event.squareTo, game.turn(), (result) => {
                    state.promoting = false
                    if (result.type === PROMOTION_DIALOG_RESULT_TYPE.pieceSelected)
                        playMove({from: event.squareFrom, to: event.squareTo, promotion: result.piece.charAt(1)})
                    else board.setPosition(game.fen(), true)
                })
                return true
            }
            playMove({from: event.squareFrom, to: event.squareTo}, false)
            return true
        }
        case INPUT_EVENT_TYPE.moveInputFinished:
            // Castling, en passant and promotion move more than the piece dragged.
            if (event.legalMove && !state.promoting) board.setPosition(game.fen(), false)
            return true
        default:
            return true
    }
}
board.enableMoveInput(inputHandler)

// --- the game ---

function playMove(move, redraw = true) {
    let played
    try {
        played = state.game.move(move)
    } catch {
        board.setPosition(state.game.fen(), true)
        return null
    }
    if (state.future.length > 0 && state.future[0].lan === played.lan) {
        // The move that came next anyway: the rest of the line stays.
        state.future.shift()
    } else {
        state.future = []
        state.review = null
        state.values.length = Math.min(state.values.length, state.game.history().length + 1)
    }
    if (redraw) board.setPosition(state.game.fen(), true)
    afterChange()
    return played
}

// In analysis: shows the position after ply moves of the line, keeping the
// moves after it to step forward again.
function goTo(ply) {
    if (state.reviewing || state.mode !== "analyse") return
    const game = state.game
    const total = game.history().length + state.future.length
    ply = Math.max(0, Math.min(total, ply))
    if (ply === game.history().length) return
    while (game.history().length > ply) state.future.unshift(game.undo())
    while (game.history().length < ply) game.move(state.future.shift())
    state.over = null
    board.setPosition(game.fen(), true)
    afterChange()
}

// The whole line, the moves stepped back over too: what the PGN holds.
function wholeGame() {
    if (state.future.length === 0) return state.game
    const whole = new Chess(state.startFen)
    for (const [name, value] of Object.entries(state.game.getHeaders())) whole.setHeader(name, value)
    for (const move of [...state.game.history({verbose: true}), ...state.future]) whole.move(move.san)
    return whole
}

function endOf(game) {
    if (game.isCheckmate()) {
        const winner = game.turn() === "w" ? "Black" : "White"
        return {result: winner === "White" ? "1-0" : "0-1", reason: `${winner} wins by checkmate`}
    }
    if (game.isStalemate()) return {result: "1/2-1/2", reason: "Draw by stalemate"}
    if (game.isInsufficientMaterial()) return {result: "1/2-1/2", reason: "Draw: neither side can mate"}
    if (game.isThreefoldRepetition()) return {result: "1/2-1/2", reason: "Draw by threefold repetition"}
    if (game.isDrawByFiftyMoves()) return {result: "1/2-1/2", reason: "Draw by the fifty-move rule"}
    return null
}

// After every change of the game: the end, the views and the engine's turn.
function afterChange() {
    if (!state.over) state.over = endOf(state.game)
    state.game.setHeader("Result", state.over ? state.over.result : "*")
    lastMoveMarker()
    render()
    think()
}

function lastMoveMarker() {
    board.removeMarkers(MARKER_TYPE.square)
    const last = state.game.history({verbose: true}).at(-1)
    if (last) {
        board.addMarker(MARKER_TYPE.square, last.from)
        board.addMarker(MARKER_TYPE.square, last.to)
    }
}

function newGame(fen = DEFAULT_POSITION, {keepPlayer = false} = {}) {
    state.engine?.stop()
    state.game = new Chess(fen)
    state.startFen = fen
    state.future = []
    state.over = null
    state.values = []
    state.review = null
    state.reviewing = false
    $("review-progress").textContent = ""
    if (!keepPlayer) {
        const choice = $("color").value
        state.player = choice === "random" ? (Math.random() < 0.5 ? "w" : "b") : choice
    }
    setHeaders()
    state.setup.push("ucinewgame")
    board.setOrientation(state.player === "w" ? COLOR.white : COLOR.black)
    board.setPosition(state.game.fen(), false)
    afterChange()
}

function setHeaders() {
    const game = state.game
    const today = new Date().toISOString().slice(0, 10).replaceAll("-", ".")
    game.setHeader("Event", state.mode === "play" ? "Game against Tolvane" : "Analysis")
    game.setHeader("Site", "Tolvane in the browser")
    game.setHeader("Date", today)
    game.setHeader("White", state.mode === "play" && state.player === "b" ? "Tolvane" : "You")
    game.setHeader("Black", state.mode === "play" && state.player === "w" ? "Tolvane" : "You")
}

function takeBack() {
    if (state.reviewing) return
    state.engine?.stop()
    const game = state.game
    const history = game.history()
    if (history.length === 0) return
    let plies = 1
    if (state.mode === "play" && game.turn() === state.player && !state.over) plies = 2
    if (state.mode === "play" && state.over && game.turn() === state.player) plies = 2
    if (plies > history.length) return
    state.future = []
    for (let i = 0; i < plies; ++i) game.undo()
    // Undoing down to the engine's own first move leaves it to move again.
    state.over = null
    state.review = null
    state.values.length = Math.min(state.values.length, game.history().length + 1)
    board.setPosition(game.fen(), true)
    afterChange()
}

function resign() {
    if (state.over || state.mode !== "play" || state.game.history().length === 0) return
    state.engine?.stop()
    state.over =
        state.player === "w"
            ? {result: "0-1", reason: "White resigns: Black wins"}
            : {result: "1-0", reason: "Black resigns: White wins"}
    afterChange()
}

// --- the engine ---

function positionCommand(game = state.game, plies = game.history().length) {
    const moves = game
        .history({verbose: true})
        .slice(0, plies)
        .map((m) => m.lan)
    const start = state.startFen === DEFAULT_POSITION ? "startpos" : `fen ${state.startFen}`
    return `position ${start}${moves.length ? " moves " + moves.join(" ") : ""}`
}

function takeSetup(multiPv) {
    const setup = state.setup.splice(0)
    if (state.multiPvSent !== multiPv) {
        setup.push(`setoption name MultiPV value ${multiPv}`)
        state.multiPvSent = multiPv
    }
    return setup
}

function whiteView(value, game) {
    return game.turn() === "w" ? value : negate(value)
}

// Starts what the engine should do now: its move in a game, the analysis
// of the position, or nothing.
function think() {
    const engine = state.engine
    if (!engine || state.reviewing) return
    const game = state.game
    const ply = game.history().length
    if (state.over && state.mode === "play") {
        engine.stop()
        return
    }
    if (state.mode === "analyse") {
        if (game.isGameOver()) {
            engine.stop()
            state.lines = []
            renderLines()
            return
        }
        const multiPv = Number($("multipv").value)
        state.lines = []
        renderLines()
        const fen = game.fen()
        engine.search({
            setup: takeSetup(multiPv),
            position: positionCommand(),
            go: "go infinite",
            onInfo: (info) => {
                if (!info.pv || !info.score || info.bound) return
                const line = {...info, multipv: info.multipv || 1, fen}
                state.lines = keepLine(state.lines, line)
                if (line.multipv === 1) {
                    state.values[ply] = whiteView(info.score, game)
                    renderEval()
                }
                renderLines()
            },
        })
        return
    }
    if (game.turn() === state.player) {
        engine.stop()
        return
    }
    const [kind, amount] = $("strength").value.split(":")
    const go = kind === "time" ? `go movetime ${amount}` : `go depth ${amount}`
    setStatus("Tolvane is thinking…")
    const thinkingOn = game.fen()
    engine
        .search({
            setup: takeSetup(1),
            position: positionCommand(),
            go,
            onInfo: (info) => {
                if (info.score && info.pv && !info.bound) {
                    state.values[ply] = whiteView(info.score, game)
                    renderEval()
                }
            },
        })
        .then(({bestmove, stopped}) => {
            if (stopped || state.game.fen() !== thinkingOn || state.mode !== "play") return
            if (!bestmove || bestmove === "0000" || bestmove === "(none)") return
            playMove({from: bestmove.slice(0, 2), to: bestmove.slice(2, 4), promotion: bestmove[4]})
        })
}

// --- review ---

async function review() {
    const engine = state.engine
    if (!engine) return
    if (state.reviewing) {
        state.reviewing = false
        engine.stop()
        return
    }
    goTo(Infinity)
    const game = state.game
    const moves = game.history({verbose: true})
    if (moves.length === 0) return
    state.reviewing = true
    state.review = null
    engine.stop()
    render()
    const values = []
    const bests = []
    const replay = new Chess(state.startFen)
    for (let i = 0; i <= moves.length; ++i) {
        if (!state.reviewing) break
        $("review-progress").textContent = `Reviewing: position ${i + 1} of ${moves.length + 1}`
        if (i > 0) replay.move(moves[i - 1].san)
        let value
        if (replay.isCheckmate()) value = {mate: -1}
        else if (replay.isStalemate() || replay.isInsufficientMaterial()) value = {cp: 0}
        else {
            let last = null
            const {bestmove, stopped} = await engine.search({
                setup: takeSetup(1),
                position: positionCommand(game, i),
                go: `go depth ${REVIEW_DEPTH}`,
                onInfo: (info) => {
                    if (info.score && info.pv && !info.bound) last = info.score
                },
            })
            if (stopped || !last) break
            value = last
            bests[i] = bestmove
        }
        values.push(value)
        state.values[i] = whiteView(value, replay)
    }
    const done = state.reviewing && values.length === moves.length + 1 && state.game === game
    state.reviewing = false
    $("review-progress").textContent = done ? "" : "Review stopped"
    if (done) {
        const playedBest = moves.map((m, i) => bests[i] === m.from + m.to + (m.promotion || ""))
        state.review = judgeGame(values, moves.map((m) => m.color === "w"), playedBest)
    }
    render()
    think()
}

// --- the views ---

function setStatus(text) {
    $("status").textContent = text
}

function scoreText(value) {
    if (!value) return ""
    if (value.mate !== undefined) return value.mate > 0 ? `#${value.mate}` : `#-${-value.mate}`
    return (value.cp > 0 ? "+" : "") + (value.cp / 100).toFixed(2)
}

function render() {
    const game = state.game
    if (state.over) setStatus(`${state.over.result} · ${state.over.reason}`)
    else if (state.reviewing) setStatus("Reviewing the game…")
    else {
        const side = game.turn() === "w" ? "White" : "Black"
        const check = game.inCheck() ? " (check)" : ""
        if (state.mode === "play" && game.turn() === state.player) setStatus(`Your move${check}`)
        else if (state.mode === "play") setStatus("Tolvane is thinking…")
        else setStatus(`${side} to move${check}`)
    }
    renderMoves()
    renderEval()
    renderGraph()
    renderReview()
    $("pgn").value = wholeGame().pgn()
    $("fen").value = game.fen()
    $("takeback").disabled = state.reviewing || game.history().length === 0
    $("resign").hidden = state.mode !== "play"
    $("resign").disabled = !!state.over || game.history().length === 0
    $("review").textContent = state.reviewing ? "Stop the review" : "Review this game"
    $("review").disabled = !state.engine || game.history().length + state.future.length === 0
    $("back").disabled = state.reviewing || game.history().length === 0
    $("forward").disabled = state.reviewing || state.future.length === 0
}

function renderMoves() {
    const list = $("moves")
    list.replaceChildren()
    const played = state.game.history().length
    const moves = [...state.game.history({verbose: true}), ...state.future]
    const firstNumber = Number(state.startFen.split(" ")[5] || 1)
    const blackFirst = state.startFen.split(" ")[1] === "b"
    moves.forEach((move, i) => {
        const ply = i + (blackFirst ? 1 : 0)
        if (ply % 2 === 0 || i === 0) {
            const number = document.createElement("span")
            number.className = "number"
            number.textContent = `${firstNumber + Math.floor(ply / 2)}.${ply % 2 === 1 ? ".." : ""}`
            list.append(number)
        }
        const span = document.createElement("span")
        span.className = "move"
        span.dataset.ply = String(i + 1)
        if (i + 1 === played) span.classList.add("current")
        if (i >= played) span.classList.add("ahead")
        const mark = state.review?.moves[i]?.mark
        span.textContent = move.san + (mark ? mark.symbol : "")
        if (mark) {
            span.classList.add(mark.name)
            span.title = `${mark.name}: the mover's expected score fell ${state.review.moves[i].drop.toFixed(1)} points`
        }
        list.append(span)
    })
    if (played === 0 && moves.length > 0) list.firstChild?.classList.add("at-start")
    if (state.over) {
        const result = document.createElement("span")
        result.className = "result"
        result.textContent = state.over.result
        list.append(result)
    }
    const current = list.querySelector(".current")
    if (current) current.scrollIntoView({block: "nearest"})
    else if (played === 0) list.scrollTop = 0
}

function renderEval() {
    const value = state.values[state.game.history().length]
    const share = value ? expectedScore(value) : 0.5
    $("evalbar-fill").style.height = `${(share * 100).toFixed(1)}%`
    const mated = state.game.isCheckmate()
    $("evalbar-text").textContent = mated ? (state.game.turn() === "w" ? "0-1" : "1-0") : value ? scoreText(value) : "0.00"
    renderGraph()
}

function renderGraph() {
    const svg = $("graph")
    const plies = state.game.history().length
    const n = Math.max(plies, 10)
    const x = (i) => (i / n) * 400
    const y = (v) => (1 - expectedScore(v)) * 100
    const points = []
    for (let i = 0; i <= plies; ++i) if (state.values[i]) points.push([x(i), y(state.values[i]), i])
    const ns = "http://www.w3.org/2000/svg"
    svg.replaceChildren()
    const add = (name, attributes) => {
        const e = document.createElementNS(ns, name)
        for (const [k, v] of Object.entries(attributes)) e.setAttribute(k, v)
        svg.append(e)
        return e
    }
    // Over the moves played: White's share from below, Black's from above.
    if (points.length > 0) {
        const first = points[0][0]
        const last = Math.max(points.at(-1)[0], first + 2)
        if (points.length === 1) points.push([last, points[0][1], points[0][2]])
        add("rect", {x: first, y: 0, width: last - first, height: 100, class: "graph-black"})
        const line = points.map(([px, py]) => `${px.toFixed(1)},${py.toFixed(1)}`).join(" ")
        add("polygon", {points: `${first.toFixed(1)},100 ${line} ${last.toFixed(1)},100`, class: "graph-white"})
        add("polyline", {points: line, class: "graph-line"})
    }
    add("line", {x1: 0, y1: 50, x2: 400, y2: 50, class: "graph-mid"})
    if (state.review) {
        state.review.moves.forEach((m, i) => {
            if (m.mark && state.values[i + 1])
                add("circle", {cx: x(i + 1), cy: y(state.values[i + 1]), r: 2.5, class: `graph-${m.mark.name}`})
        })
    }
    add("line", {x1: x(plies), y1: 0, x2: x(plies), y2: 100, class: "graph-now"})
}

function renderLines() {
    const list = $("lines")
    list.replaceChildren()
    const asked = Number($("multipv").value)
    const shown = linesToShow(state.lines, asked)
    const top = shown[0]
    $("analysis-info").textContent = top
        ? `depth ${top.depth} · ${Math.round((top.nps || 0) / 1000)} kN/s`
        : state.mode === "analyse" && !state.game.isGameOver()
          ? "thinking…"
          : ""
    for (const line of shown) {
        const game = new Chess(line.fen)
        const sans = []
        for (const uci of line.pv) {
            try {
                const number = game.turn() === "w" ? `${game.moveNumber()}. ` : sans.length === 0 ? `${game.moveNumber()}… ` : ""
                sans.push(number + game.move({from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci[4]}).san)
            } catch {
                break
            }
        }
        const item = document.createElement("li")
        const score = document.createElement("b")
        score.textContent = scoreText(whiteView(line.score, new Chess(line.fen)))
        item.append(score, " ", sans.join(" "))
        list.append(item)
    }
    // Empty rows keep the room of every line asked for, so that what lies
    // below does not jump down under the pointer as the lines come in.
    const rows = state.mode === "analyse" ? asked : 0
    while (list.children.length < rows) {
        const item = document.createElement("li")
        item.className = "pending"
        item.textContent = "\u00a0"
        list.append(item)
    }
}

function renderReview() {
    const box = $("review-summary")
    box.replaceChildren()
    if (!state.review) return
    for (const side of ["white", "black"]) {
        const s = state.review[side]
        if (s.accuracy === null) continue
        const count = (name) =>
            state.review.moves.filter((m, i) => m.mark?.name === name && (i % 2 === 0) === (side === sideOfFirstMove())).length
        const p = document.createElement("p")
        p.textContent =
            `${side === "white" ? "White" : "Black"}: accuracy ${s.accuracy.toFixed(1)} %, ` +
            `average loss ${Math.round(s.averageLoss)} cp, ${counted(count("blunder"), "blunder")}, ` +
            `${counted(count("mistake"), "mistake")}, ${counted(count("inaccuracy"), "inaccuracy", "inaccuracies")}`
        box.append(p)
    }
}

function counted(n, one, many = one + "s") {
    return `${n} ${n === 1 ? one : many}`
}

function sideOfFirstMove() {
    return state.startFen.split(" ")[1] === "b" ? "black" : "white"
}

// --- controls ---

function setMode(mode) {
    if (state.reviewing) return
    state.mode = mode
    $("tab-play").classList.toggle("active", mode === "play")
    $("tab-analyse").classList.toggle("active", mode === "analyse")
    $("tab-play").setAttribute("aria-selected", String(mode === "play"))
    $("tab-analyse").setAttribute("aria-selected", String(mode === "analyse"))
    $("play-controls").hidden = mode !== "play"
    $("analysis-controls").hidden = mode !== "analyse"
    document.body.classList.toggle("analysing", mode === "analyse")
    state.lines = []
    renderLines()
    if (mode === "play") {
        // Playing on from here: the person takes the side to move.
        state.future = []
        state.values.length = Math.min(state.values.length, state.game.history().length + 1)
        state.player = state.game.turn()
        board.setOrientation(state.player === "w" ? COLOR.white : COLOR.black)
    }
    if (mode === "analyse") state.over = null
    else {
        state.game.setHeader("White", state.player === "w" ? "You" : "Tolvane")
        state.game.setHeader("Black", state.player === "b" ? "You" : "Tolvane")
    }
    afterChange()
}

$("tab-play").addEventListener("click", () => setMode("play"))
$("tab-analyse").addEventListener("click", () => setMode("analyse"))
$("new-game").addEventListener("click", () => newGame())
$("takeback").addEventListener("click", takeBack)
$("resign").addEventListener("click", resign)
$("flip").addEventListener("click", () =>
    board.setOrientation(board.getOrientation() === COLOR.white ? COLOR.black : COLOR.white, true),
)
$("review").addEventListener("click", review)
$("back").addEventListener("click", () => goTo(state.game.history().length - 1))
$("forward").addEventListener("click", () => goTo(state.game.history().length + 1))
$("moves").addEventListener("click", (event) => {
    const ply = event.target.dataset?.ply
    if (ply !== undefined) goTo(Number(ply))
})
document.addEventListener("keydown", (event) => {
    if (event.target.closest("input, textarea, select")) return
    if (event.key === "ArrowLeft") goTo(state.game.history().length - 1)
    else if (event.key === "ArrowRight") goTo(state.game.history().length + 1)
    else if (event.key === "Home") goTo(0)
    else if (event.key === "End") goTo(Infinity)
    else return
    event.preventDefault()
})
$("multipv").addEventListener("change", () => think())
$("strength").addEventListener("change", () => think())

$("set-fen").addEventListener("click", () => {
    const fen = $("fen").value.trim()
    const check = validateFen(fen)
    if (!check.ok) {
        $("pgn-message").textContent = `Not a position: ${check.error}`
        return
    }
    $("pgn-message").textContent = ""
    state.player = fen.split(" ")[1] === "b" ? "b" : "w"
    newGame(fen, {keepPlayer: true})
})

function loadPgn(text) {
    const game = new Chess()
    try {
        game.loadPgn(text)
    } catch (error) {
        $("pgn-message").textContent = `Not a game this page can read: ${error.message}`
        return
    }
    $("pgn-message").textContent = `Loaded ${game.history().length} moves`
    state.engine?.stop()
    state.reviewing = false
    const start = game.getHeaders().FEN || DEFAULT_POSITION
    state.game = game
    state.startFen = start
    state.future = []
    state.over = null
    state.values = []
    state.review = null
    board.setPosition(game.fen(), false)
    state.setup.push("ucinewgame")
    // A game loaded is looked at: Play takes the side to move from any of its positions.
    if (state.mode === "analyse") afterChange()
    else setMode("analyse")
}

$("load-pgn").addEventListener("click", () => loadPgn($("pgn").value))
$("pgn-file").addEventListener("change", async (event) => {
    const file = event.target.files[0]
    if (file) loadPgn(await file.text())
    event.target.value = ""
})
$("copy-pgn").addEventListener("click", async () => {
    try {
        await navigator.clipboard.writeText(wholeGame().pgn())
        $("pgn-message").textContent = "PGN copied"
    } catch {
        $("pgn").select()
        $("pgn-message").textContent = "Select the text above and copy it"
    }
})
$("download-pgn").addEventListener("click", () => {
    const blob = new Blob([wholeGame().pgn() + "\n"], {type: "application/x-chess-pgn"})
    const link = document.createElement("a")
    link.href = URL.createObjectURL(blob)
    link.download = `tolvane-${new Date().toISOString().slice(0, 10)}.pgn`
    link.click()
    setTimeout(() => URL.revokeObjectURL(link.href), 1000)
})

// --- engine settings, console and start ---

function log(line) {
    const pre = $("log")
    pre.textContent += line + "\n"
    if (pre.textContent.length > 60000) pre.textContent = pre.textContent.slice(-40000)
    if ($("console").open) pre.scrollTop = pre.scrollHeight
}

function fillSelect(select, values, selected, unit = "") {
    select.replaceChildren(
        ...values.map((v) => {
            const option = document.createElement("option")
            option.value = String(v)
            option.textContent = `${v}${unit}`
            option.selected = v === selected
            return option
        }),
    )
}

function settingsUp(engine) {
    const threads = engine.range("Threads") || {min: 1, max: 1}
    const hash = engine.range("Hash") || {min: 1, max: 16}
    fillSelect($("threads"), Array.from({length: threads.max}, (_, i) => i + 1), 1)
    const sizes = [1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024].filter((mb) => mb <= hash.max)
    fillSelect($("hash"), sizes, 16, " MB")
    state.setup.push("setoption name Hash value 16")
    $("threads").addEventListener("change", () => {
        state.setup.push(`setoption name Threads value ${$("threads").value}`)
        think()
    })
    $("hash").addEventListener("change", () => {
        state.setup.push(`setoption name Hash value ${$("hash").value}`)
        think()
    })
    $("book-file").addEventListener("change", async (event) => {
        const file = event.target.files[0]
        if (!file) return
        const data = new Uint8Array(await file.arrayBuffer())
        engine.module.FS.writeFile("/book.bin", data)
        state.setup.push("setoption name BookFile value /book.bin")
        $("settings-message").textContent = `Book ${file.name} (${data.length} bytes) goes to the engine with its next search; see the engine console`
        think()
    })
}

$("command-form").addEventListener("submit", (event) => {
    event.preventDefault()
    const text = $("command").value.trim()
    if (text && state.engine) state.engine.send(text)
    $("command").value = ""
})

async function start() {
    render()
    if (!window.crossOriginIsolated || typeof SharedArrayBuffer === "undefined") {
        $("isolation").hidden = false
        $("engine-status").textContent = "Engine unavailable"
        return
    }
    try {
        const engine = await new Engine({onLine: log}).ready
        state.engine = engine
        settingsUp(engine)
        $("engine-status").textContent = "Engine ready"
    } catch (error) {
        $("engine-status").textContent = "The engine failed to start"
        log(String(error))
        return
    }
    render()
    think()
}

// For the page's tests and the curious, from the browser's console.
window.tolvane = {state, board, playMove, newGame, setMode}

newGame()
start()
