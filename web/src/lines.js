// The analysis lines the page shows. The engine sends the lines of a new depth
// one at a time, so for a moment some are of the new depth and the rest of the
// one before, and a move may lead a line of each. The lines of the last two
// depths are kept; deeper lines come first, and a line of the depth before
// fills a place only while its first move leads no deeper line.

// The kept lines with `line` (an info of the engine with a pv) taken in: it
// replaces the line of its depth and number, and older depths go.
export function keepLine(lines, line) {
    return lines
        .filter((l) => l.depth >= line.depth - 1 && !(l.depth === line.depth && l.multipv === line.multipv))
        .concat(line)
}

// At most `count` lines to show, best first, each led by a different move.
export function linesToShow(lines, count) {
    const led = new Set()
    return lines
        .slice()
        .sort((a, b) => b.depth - a.depth || a.multipv - b.multipv)
        .filter((l) => !led.has(l.pv[0]) && led.add(l.pv[0]))
        .slice(0, count)
}
