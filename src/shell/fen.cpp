#include "shell/fen.h"

#include "egtb/tables.h"
#include "shell/shellstate.h"

bool setUpGamePosition(const std::string& text, const char** problem) {
  if (!readFen(game.board, text, problem, session.chess960)) return false;
  session.time.movesToGo = session.time.movesPerControl;
  session.bookActive = false;
  game.recordTop = -1;
  pushGameRecord();
  releaseEndgameClasses();
  return true;
}
