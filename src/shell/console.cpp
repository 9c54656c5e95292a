// Console commands: help, d, eval, setboard, perft, epdtest.
#include <cinttypes>
#include <cstdio>
#include <string>

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/consistency.h"
#include "board/masks.h"
#include "board/numbers.h"
#include "board/output.h"
#include "board/plystate.h"
#include "eval/evaluator.h"
#include "eval/network.h"
#include "eval/nnue.h"
#include "search/search.h"
#include "shell/commands.h"
#include "shell/epd.h"
#include "shell/fen.h"
#include "shell/perft.h"
#include "shell/shellstate.h"
#include "shell/tokens.h"

static const int maxArgumentLength = 100;

void helpCommand() {
  sendLine("          help                                  - this screen");
  sendLine("          xboard                                - xboard mode");
  sendLine("          setboard <FEN>                        - set pieses on board");
  sendLine("          d                                     - show the board");
  sendLine("          perft <N>                             - calculate perfomance");
  sendLine("          epdtest <filename.epd> <time on move> - Run test suite");
}

// The letter of the man on a square, a space when it is empty.
static char manLetter(const Position& p, Square s) {
  static const char letters[] = "kqrbnp PNBRQK";
  return letters[pieceAt(p, s) + king];
}

void boardCommand() {
  const Position& p = game.board.position;
  const PlyState& ps = game.board.plyStack[1];
  const std::string border = " +---+---+---+---+---+---+---+---+";
  sendLine("");
  sendLine(border);
  for (int rank = 7; rank >= 0; rank--) {
    std::string line;
    for (int file = 0; file < 8; file++) line += std::string(" | ") + manLetter(p, (Square)(rank * 8 + file));
    sendLine(line + " | " + std::to_string(rank + 1));
    sendLine(border);
  }
  sendLine("   a   b   c   d   e   f   g   h");
  sendLine("");
  // A board half built in edit mode has no FEN or king to speak of.
  if (!positionIsPlayable(game.board)) return;
  sendLine("Fen: " + gamePositionFen());
  char key[32];
  snprintf(key, sizeof key, "Key: %016" PRIX64, (uint64_t)ps.hashKey);
  sendLine(key);
  std::string checkers = "Checkers: ";
  const Side side = p.sideToMove;
  for (Bitboard b = attackersOf(p, kingSquareOf(ps, side)) & p.*sidePiecesOf[side ^ 1]; b; b &= b - 1)
    checkers += std::string(squareNames[firstSquare(b)]) + " ";
  sendLine(checkers);
  sendLine(std::string("Side to move: ") + (side == white ? "white" : "black"));
}

void evalCommand() {
  // A board half set up in edit mode has no king squares to read yet.
  if (!positionIsPlayable(game.board)) return;
  sendLine("Evaluation  " + std::to_string(handWrittenEvaluation(game.board, white)));
  if (networkEnabled) {
    const int v = networkEvaluation(activeNetwork, game.board.position);
    sendLine("NNUE evaluation " + std::to_string(game.board.position.sideToMove == white ? v : -v));
  }
}

void setboardCommand(const std::string& line) {
  // xboard expects to hear of a position it cannot set up; the board keeps
  // the position it had.
  if (!setUpGamePosition(restOfLine(line).substr(0, maxArgumentLength)) && session.protocol == xboardProtocol)
    sendLine("tellusererror Illegal position");
  session.bookActive = false;
}

void perftCommand(const std::string& line) {
  int depth = 0;
  if (!parseInt(restOfLine(line).substr(0, maxArgumentLength), depth) || depth < 1 ||
      depth > maxPerftDepth) {
    sendLine("Usage: perft <depth from 1 to " + std::to_string(maxPerftDepth) + ">");
    return;
  }
  if (!positionIsPlayable(game.board)) return;
  runPerft(game.board, game.board.position.sideToMove, depth);
}

void epdtestCommand(const std::string& line) {
  const std::string rest = restOfLine(line);
  const size_t space = rest.find(' ');
  const std::string fileName = rest.substr(0, space);
  int seconds = 0;
  if (fileName.empty() || space == std::string::npos ||
      !parseInt(rest.substr(space + 1, rest.find(' ', space + 1) - space - 1), seconds) ||
      seconds < 0) {
    sendLine("Usage: epdtest <filename.epd> <seconds per position>");
    return;
  }
  runEpdTest(fileName, seconds);
}
