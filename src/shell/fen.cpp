#include "shell/fen.h"

#include "board/numbers.h"
#include "egtb/tables.h"
#include "shell/shellstate.h"
#include "shell/tokens.h"

bool setUpGamePosition(const std::string& text, const char** problem) {
  if (!readFen(game.board, text, problem, session.chess960)) return false;
  session.time.movesToGo = session.time.movesPerControl;
  session.bookActive = false;
  game.recordTop = -1;
  pushGameRecord();
  releaseEndgameClasses();
  // The move number, the FEN's sixth field; 1 when it gives none.
  const std::vector<std::string> fields = splitTokens(text);
  int number = 1;
  markGameSetUp(fields.size() >= 6 && parseInt(fields[5], number) && number > 0 ? number : 1);
  return true;
}

void markGameSetUp(int moveNumber) {
  game.setUpMoveNumber = moveNumber;
  game.setUpSide = game.board.position.sideToMove;
  game.setUpHistoryLength = game.moveHistory.size();
}

std::string gamePositionFen() {
  const std::string fen = writeFen(game.board, 1, session.chess960);
  const size_t length = game.moveHistory.size(), start = game.setUpHistoryLength;
  const int plies = length > start ? (int)(length - start) : 0;
  const int number = game.setUpMoveNumber + (plies + (game.setUpSide == black ? 1 : 0)) / 2;
  return fen.substr(0, fen.rfind(' ') + 1) + std::to_string(number);
}
