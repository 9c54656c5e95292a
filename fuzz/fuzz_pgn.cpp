// PGN text through the reader; every game written back and read again,
// which must give the same elements, tags and result; each game set up from
// its tags and its moves read in algebraic notation and played with the
// board checked, every move written and read back; and the game written
// with an annotator's notes must read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "board/consistency.h"
#include "board/output.h"
#include "board/san.h"
#include "board/types.h"
#include "shell/gameanalysis.h"
#include "shell/fen.h"
#include "shell/gamemove.h"
#include "shell/pgn.h"
#include "shell/pgnwrite.h"
#include "shell/shellstate.h"

// Plies played per game at most.
static const size_t maxFuzzPlies = 60;

// The games of a text, with the problems found in it.
static size_t readAll(const std::string& text, PgnGame& first, size_t& problems) {
  std::istringstream in(text);
  PgnReader reader;
  startPgnReader(reader, in);
  size_t games = 0;
  PgnGame pgn;
  while (nextPgnGame(reader, pgn))
    if (games++ == 0) first = pgn;
  problems = reader.problems.size();
  return games;
}

static bool sameElements(const PgnGame& a, const PgnGame& b) {
  if (a.elements.size() != b.elements.size()) return false;
  for (size_t i = 0; i < a.elements.size(); i++)
    if (a.elements[i].kind != b.elements[i].kind || a.elements[i].depth != b.elements[i].depth ||
        a.elements[i].text != b.elements[i].text)
      return false;
  return true;
}

// The game written back reads as the same game.
static void checkWrittenBack(const PgnGame& pgn) {
  PgnGame again;
  size_t problems = 0;
  if (readAll(writePgnGame(pgn, GameNotes(), 0), again, problems) != 1 || problems != 0) abort();
  if (!sameElements(pgn, again) || again.tags != pgn.tags || again.moves != pgn.moves) abort();
  if (again.result.empty() || (!pgn.result.empty() && again.result != pgn.result)) abort();
}

// Plays the game's moves from its tags' position: each move read, written
// and read back to itself; returns the notes an annotator might add.
static GameNotes playMoves(const PgnGame& pgn) {
  GameNotes notes;
  PlayedGame played;
  playGame(pgn, played);
  session.chess960 = played.chess960;
  if (!setUpGamePosition(played.startFen)) return notes;
  for (size_t k = 0; k < played.moves.size() && k < maxFuzzPlies; k++) {
    const Move move = played.moves[k];
    const std::string text = sanText(game.board, game.board.position.sideToMove, 1, move);
    int status = -1;
    if (moveFromSan(game.board, text, status) != move || status != sanFound) abort();
    notes.moves.push_back({"??", {"[%eval 0.00]"}, {text}});
    playGameMove(move);
    if (!positionIsConsistent(game.board, 1, game.board.position.sideToMove)) abort();
  }
  notes.finalComments.push_back("Summary.");
  return notes;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quietEngine();
  std::istringstream in(std::string((const char*)data, size));
  PgnReader reader;
  startPgnReader(reader, in);
  PgnGame pgn;
  while (nextPgnGame(reader, pgn)) {
    if (pgn.moves.size() != pgn.moveLines.size() || pgn.moves.size() != pgn.moveElements.size()) abort();
    const bool clean = reader.problems.empty();
    reader.problems.clear();
    if (!clean) continue;
    checkWrittenBack(pgn);
    const GameNotes notes = playMoves(pgn);
    PgnGame annotated;
    size_t problems = 0;
    if (readAll(writePgnGame(pgn, notes, 0), annotated, problems) != 1 || problems != 0) abort();
    if (annotated.moves.size() != pgn.moves.size()) abort();
  }
  return 0;
}
