#include "shell/gameend.h"

#include "board/output.h"
#include "board/plystate.h"
#include "search/repetition.h"
#include "search/think.h"
#include "shell/shellstate.h"

bool insufficientMaterial() {
  if (gameBoard.position.whitePawns | gameBoard.position.blackPawns) return false;
  const int w = gameBoard.plyStack[1].whiteMaterial, b = gameBoard.plyStack[1].blackMaterial;
  return w <= 3 && b <= 3 && !(w == 3 && b == 3);
}

std::vector<std::string> drawAnnouncements() {
  std::vector<std::string> lines;
  if (gameBoard.plyStack[1].halfmoveClock >= fiftyMoveClock) lines.push_back("1/2-1/2 {50 Moves Rule}");
  if (gameRepetition(gameBoard)) lines.push_back("1/2-1/2 {Repetition}");
  if (insufficientMaterial()) lines.push_back("1/2-1/2 {Insufficient Material}");
  return lines;
}

void announceDraws() {
  for (const std::string& line : drawAnnouncements()) sendLine(line);
}

void announceAfterEngineMove() {
  if (mateFound) sendLine(gameBoard.position.sideToMove == black ? "1-0 {White Mates}" : "0-1 {Black Mates}");
  announceDraws();
  if (!resignEnabled) return;
  if (rootScore < -resignThreshold)
    resignCounter++;
  else
    resignCounter = 0;
  if (resignCounter > 2) sendLine("resign");
}
