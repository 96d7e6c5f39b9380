#!/usr/bin/env node
// Checks an annotated PGN file against the file it was made from, with
// chess.js: every game reads, every original move is there in its order,
// the number of [%eval] comments equals the number of moves, and the marks
// are counted. Prints one line per game and a total.
// Usage: node check_annotated.js ORIGINAL.pgn ANNOTATED.pgn [--max-marked-share F] [--max-blunder-share F]
'use strict';
const fs = require('fs');
const { Chess } = require('chess.js');

const [originalFile, annotatedFile, ...rest] = process.argv.slice(2);
const at = rest.indexOf('--max-marked-share');
const maxMarkedShare = at >= 0 ? Number(rest[at + 1]) : null;
const atBlunders = rest.indexOf('--max-blunder-share');
const maxBlunderShare = atBlunders >= 0 ? Number(rest[atBlunders + 1]) : null;

// Splits a PGN file into games at the tag sections that follow movetext.
function games(text) {
  const out = [];
  let current = [];
  let inMoves = false;
  for (const line of text.split(/\r?\n/)) {
    const tag = /^\[\w+ "/.test(line);
    if (tag && inMoves) {
      out.push(current.join('\n'));
      current = [];
      inMoves = false;
    }
    if (line.trim() && !tag) inMoves = true;
    current.push(line);
  }
  if (current.join('').trim()) out.push(current.join('\n'));
  return out;
}

function load(text, where) {
  const chess = new Chess();
  try {
    chess.loadPgn(text);
  } catch (e) {
    throw new Error(`${where}: chess.js cannot read it: ${e.message}`);
  }
  return chess;
}

const originals = games(fs.readFileSync(originalFile, 'utf8'));
const annotated = games(fs.readFileSync(annotatedFile, 'utf8'));
let failures = 0, moves = 0, marked = 0, blunders = 0;
const fail = (text) => { failures++; console.error('FAIL: ' + text); };
if (originals.length !== annotated.length) fail(`${originals.length} games in, ${annotated.length} out`);
for (let g = 0; g < Math.min(originals.length, annotated.length); g++) {
  try {
    const before = load(originals[g], `original game ${g + 1}`).history();
    const after = load(annotated[g], `annotated game ${g + 1}`).history();
    if (JSON.stringify(before) !== JSON.stringify(after)) fail(`game ${g + 1}: the moves differ`);
    const evals = (annotated[g].match(/\[%eval (-?\d+\.\d\d|#-?\d+)\]/g) || []).length;
    if (evals !== after.length) fail(`game ${g + 1}: ${evals} [%eval] comments for ${after.length} moves`);
    if (!/\[Annotator "Tolvane [0-9.]+"\]/.test(annotated[g])) fail(`game ${g + 1}: no Annotator tag`);
    const marks = (annotated[g].match(/\s\$[246](?=\s)/g) || []).length;
    const gameBlunders = (annotated[g].match(/\s\$4(?=\s)/g) || []).length;
    console.log(`game ${g + 1}: ${after.length} moves, ${evals} evaluations, ${marks} marked, ${gameBlunders} blunders`);
    blunders += gameBlunders;
    moves += after.length;
    marked += marks;
  } catch (e) {
    fail(e.message);
  }
}
console.log(`${annotated.length} games, ${moves} moves, ${marked} marked, ${blunders} blunders`);
if (maxMarkedShare !== null && marked > maxMarkedShare * moves)
  fail(`${marked} of ${moves} moves marked, more than ${maxMarkedShare * 100}%`);
if (maxBlunderShare !== null && blunders > maxBlunderShare * moves)
  fail(`${blunders} of ${moves} moves marked as blunders, more than ${maxBlunderShare * 100}%`);
process.exit(failures ? 1 : 0);
