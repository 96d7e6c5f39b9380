#!/usr/bin/env node
// Plays games between two copies of Stockfish at a fixed depth and writes
// them as PGN (chess.js writes the moves), for the check that few moves of
// strong play get marked.
// Usage: node stockfish_games.js STOCKFISH DEPTH OUT.pgn OPENING...
// Each OPENING is a list of moves in SAN ("e4 c5") played before the engines.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const { Chess } = require('chess.js');

const [stockfishPath, depthText, outFile, ...openings] = process.argv.slice(2);
const depth = Number(depthText);
const maxPlies = Number(process.env.MAX_PLIES || 140);  // a game ends unfinished ("*") after these
if (!stockfishPath || !depth || !outFile || openings.length === 0) {
  console.error('usage: node stockfish_games.js STOCKFISH DEPTH OUT.pgn OPENING...');
  process.exit(2);
}

function engine() {
  const child = spawn(stockfishPath, [], { stdio: ['pipe', 'pipe', 'inherit'] });
  let buffer = '';
  let waiting = null;
  child.stdout.on('data', (data) => {
    buffer += data.toString();
    let at;
    while ((at = buffer.indexOf('\n')) >= 0) {
      const line = buffer.slice(0, at).trim();
      buffer = buffer.slice(at + 1);
      if (waiting && waiting.test(line)) {
        const w = waiting;
        waiting = null;
        w.resolve(line);
      }
    }
  });
  const ask = (command, answer) => new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no answer to ${command}`)), 120000);
    waiting = { test: (l) => answer.test(l), resolve: (l) => { clearTimeout(timer); resolve(l); } };
    child.stdin.write(command + '\n');
  });
  return { child, ask };
}

async function main() {
  const sf = engine();
  await sf.ask('uci', /^uciok/);
  sf.child.stdin.write('setoption name Threads value 1\nsetoption name Hash value 32\n');
  let pgn = '';
  for (let g = 0; g < openings.length; g++) {
    const chess = new Chess();
    for (const san of openings[g].split(' ').filter(Boolean)) chess.move(san);
    await sf.ask('ucinewgame\nisready', /^readyok/);
    while (!chess.isGameOver() && chess.history().length < maxPlies) {
      const moves = chess.history({ verbose: true }).map((m) => m.from + m.to + (m.promotion || ''));
      const answer = await sf.ask(`position startpos moves ${moves.join(' ')}\ngo depth ${depth}`, /^bestmove /);
      const best = answer.split(' ')[1];
      chess.move({ from: best.slice(0, 2), to: best.slice(2, 4), promotion: best[4] });
    }
    let result = '*';
    if (chess.isCheckmate()) result = chess.turn() === 'w' ? '0-1' : '1-0';
    else if (chess.isDraw()) result = '1/2-1/2';
    chess.setHeader('Event', `Stockfish self-play, depth ${depth}`);
    chess.setHeader('Site', 'Tolvane CI');
    chess.setHeader('Round', String(g + 1));
    chess.setHeader('White', 'Stockfish');
    chess.setHeader('Black', 'Stockfish');
    chess.setHeader('Result', result);
    pgn += chess.pgn() + (result === '*' ? '' : '') + '\n\n';
    console.log(`game ${g + 1}: ${chess.history().length} plies, ${result}`);
  }
  sf.child.stdin.write('quit\n');
  fs.writeFileSync(outFile, pgn);
}

main().catch((e) => { console.error(e.message); process.exit(1); });
