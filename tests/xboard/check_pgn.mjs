// Reads the PGN file xboard saved during a match and checks every game:
// each move legal, and each game ended by the rules of chess (mate,
// stalemate, repetition, fifty moves, insufficient material), by a
// resignation, or by a correct draw claim; never by time, an illegal move,
// a crash or a stall.  Prints one line per game and exits 1 on any fault.
import { readFileSync } from 'node:fs';
import { Chess } from 'chess.js';

const file = process.argv[2];
const minGames = Number(process.argv[3] ?? 1);
const text = readFileSync(file, 'utf8');
const games = text.split(/(?=^\[Event )/m).filter((g) => g.trim().length > 0);

const BAD_ENDING = /time|forfeit|illegal|crash|disconnect|exit|false|stall|abort|unfinished/i;

function finalComment(pgn) {
  const body = pgn.replace(/^\[.*\]\s*$/gm, '').trim();
  const m = body.match(/\{([^}]*)\}\s*(1-0|0-1|1\/2-1\/2|\*)\s*$/);
  return m ? m[1] : '';
}

function placementAndSide(fen) {
  return fen.split(' ').slice(0, 2).join(' ');
}

let faults = 0;
games.forEach((pgn, index) => {
  const result = (pgn.match(/^\[Result "([^"]*)"\]/m) || [])[1] ?? '?';
  const white = (pgn.match(/^\[White "([^"]*)"\]/m) || [])[1] ?? '?';
  const black = (pgn.match(/^\[Black "([^"]*)"\]/m) || [])[1] ?? '?';
  const comment = finalComment(pgn);
  const label = `game ${index + 1} (${white} - ${black}) ${result} {${comment}}`;
  const chess = new Chess();
  try {
    // Comments carry xboard's engine output; the move text is all we replay.
    chess.loadPgn(pgn.replace(/\{[^}]*\}/g, ' '));
  } catch (err) {
    console.log(`FAULT ${label}: a move could not be replayed: ${err.message}`);
    faults += 1;
    return;
  }
  // Count each position (placement and side to move) over the game.
  const replay = new Chess();
  const seen = new Map();
  const count = (fen) => seen.set(placementAndSide(fen), (seen.get(placementAndSide(fen)) ?? 0) + 1);
  count(replay.fen());
  for (const move of chess.history()) {
    replay.move(move);
    count(replay.fen());
  }
  const repeated = (seen.get(placementAndSide(chess.fen())) ?? 0) >= 3;

  let ok = false;
  if (BAD_ENDING.test(comment)) {
    ok = false;
  } else if (result === '1-0' || result === '0-1') {
    const loserToMove = chess.turn() === (result === '1-0' ? 'b' : 'w');
    ok = (chess.isCheckmate() && loserToMove) || /resign/i.test(comment);
  } else if (result === '1/2-1/2') {
    ok = chess.isStalemate() || chess.isInsufficientMaterial() || chess.isDrawByFiftyMoves() ||
      chess.isThreefoldRepetition() || repeated;
  }
  console.log(`${ok ? 'ok   ' : 'FAULT'} ${label} after ${chess.history().length} plies`);
  if (!ok) faults += 1;
});

if (games.length < minGames) {
  console.log(`FAULT: ${games.length} games saved, expected at least ${minGames}`);
  faults += 1;
}
process.exit(faults === 0 ? 0 : 1);
