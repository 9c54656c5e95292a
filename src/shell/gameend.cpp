#include "shell/gameend.h"

#include "board/output.h"
#include "board/plystate.h"
#include "board/rules.h"
#include "search/repetition.h"
#include "shell/shellstate.h"

bool insufficientMaterial() {
  if (game.board.position.whitePawns | game.board.position.blackPawns) return false;
  const int w = game.board.plyStack[1].material[white], b = game.board.plyStack[1].material[black];
  return w <= 3 && b <= 3 && !(w == 3 && b == 3);
}

std::vector<std::string> drawAnnouncements() {
  std::vector<std::string> lines;
  if (fiftyMoveDraw(game.board, game.board.position.sideToMove, 1)) lines.push_back("1/2-1/2 {50 Moves Rule}");
  if (gameRepetition(game.board)) lines.push_back("1/2-1/2 {Repetition}");
  if (insufficientMaterial()) lines.push_back("1/2-1/2 {Insufficient Material}");
  return lines;
}

void announceDraws() {
  for (const std::string& line : drawAnnouncements()) sendLine(line);
}

void announceAfterEngineMove() {
  if (session.mateFound) sendLine(game.board.position.sideToMove == black ? "1-0 {White Mates}" : "0-1 {Black Mates}");
  announceDraws();
  if (!session.resignEnabled) return;
  if (session.lastScore < -session.resignThreshold)
    session.resignCounter++;
  else
    session.resignCounter = 0;
  if (session.resignCounter > 2) sendLine("resign");
}

void announceNoLegalMove(bool checkmated) {
  if (!checkmated)
    sendLine("1/2-1/2 {StaleMate}");
  else
    sendLine(game.board.position.sideToMove == white ? "0-1 {Black Mates}" : "1-0 {White Mates}");
}
