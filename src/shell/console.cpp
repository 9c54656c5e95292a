// Console commands: help, eval, setboard, perft, epdtest.
#include <string>

#include "board/consistency.h"
#include "board/numbers.h"
#include "board/output.h"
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
  sendLine("          perft <N>                             - calculate perfomance");
  sendLine("          epdtest <filename.epd> <time on move> - Run test suite");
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
