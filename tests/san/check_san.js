#!/usr/bin/env node
// Compares the SAN that Tolvane writes with chess.js's for random games.
// Reads lines "FEN|coordinate moves|SAN moves" (build/san_games prints them)
// from standard input; every move is played in chess.js from its squares and
// chess.js's SAN must equal Tolvane's, word for word.
// Usage: build/san_games 1000 1 tests/data/perft-suite.epd | node tests/san/check_san.js
'use strict';
const { Chess } = require('chess.js');
const readline = require('readline');

const rl = readline.createInterface({ input: process.stdin });
let games = 0, moves = 0, failures = 0;
const seen = { capture: 0, check: 0, mate: 0, promotion: 0, castleShort: 0, castleLong: 0, enPassant: 0,
  byFile: 0, byRank: 0, bySquare: 0 };

rl.on('line', (line) => {
  if (!line.trim()) return;
  const [fen, coordinates, sans] = line.split('|');
  const chess = new Chess(fen);
  const ours = sans ? sans.split(' ') : [];
  const squares = coordinates ? coordinates.split(' ') : [];
  games++;
  if (ours.length !== squares.length) {
    failures++;
    console.error(`game ${games}: ${squares.length} moves but ${ours.length} SAN words`);
    return;
  }
  for (let i = 0; i < squares.length; i++) {
    const c = squares[i];
    let move;
    try {
      move = chess.move({ from: c.slice(0, 2), to: c.slice(2, 4), promotion: c[4] });
    } catch (e) {
      failures++;
      console.error(`game ${games} (${fen}) move ${i + 1}: chess.js refuses ${c}`);
      return;
    }
    moves++;
    if (move.san !== ours[i]) {
      failures++;
      console.error(`game ${games} (${fen}) move ${i + 1}: Tolvane ${ours[i]}, chess.js ${move.san} (${c})`);
      return;
    }
    const piece = move.san.replace(/[+#]$/, '');
    if (move.flags.includes('c') || move.flags.includes('e')) seen.capture++;
    if (move.san.endsWith('+')) seen.check++;
    if (move.san.endsWith('#')) seen.mate++;
    if (move.flags.includes('p')) seen.promotion++;
    if (move.flags.includes('k')) seen.castleShort++;
    if (move.flags.includes('q')) seen.castleLong++;
    if (move.flags.includes('e')) seen.enPassant++;
    if (/^[KQRBN][a-h]x?[a-h][1-8]/.test(piece)) seen.byFile++;
    if (/^[KQRBN][1-8]x?[a-h][1-8]/.test(piece)) seen.byRank++;
    if (/^[KQRBN][a-h][1-8]x?[a-h][1-8]/.test(piece)) seen.bySquare++;
  }
});

rl.on('close', () => {
  console.log(`SAN check: ${games} games, ${moves} moves, ${failures} differences`);
  console.log('cases seen: ' + Object.entries(seen).map(([k, v]) => `${k} ${v}`).join(', '));
  const missing = Object.entries(seen).filter(([, v]) => v === 0).map(([k]) => k);
  if (games < 1000) { console.error('FAIL: fewer than 1000 games'); process.exit(1); }
  if (missing.length) { console.error(`FAIL: no move of kind ${missing.join(', ')} was checked`); process.exit(1); }
  process.exit(failures ? 1 : 0);
});
