#include "shell/epd.h"

#include <sys/stat.h>

#include <fstream>

#include "board/clock.h"
#include "board/masks.h"
#include "board/output.h"
#include "search/pool.h"
#include "search/search.h"
#include "search/transtable.h"
#include "shell/engineturn.h"
#include "shell/fen.h"
#include "shell/shellstate.h"

// Character i of text, or 0 beyond its end.
static char charAt(const std::string& text, size_t i) { return i < text.size() ? text[i] : '\0'; }

static bool isFileLetter(char c) { return c >= 'a' && c <= 'h'; }

int parseBestMoves(const std::string& text, BestMove moves[maxBestMoves], int& count) {
  count = 0;
  int pieceType = pawn;
  size_t i = 0;
  while (i < text.size() && text[i] != ';') {
    const char c = text[i];
    if (c == ' ' || c == 'x' || c == '+' || c == '#' || (c >= '1' && c <= '8')) {
      i++;
      continue;
    }
    switch (c) {
      case 'N': pieceType = knight; i++; continue;
      case 'B': pieceType = bishop; i++; continue;
      case 'R': pieceType = rook; i++; continue;
      case 'Q': pieceType = queen; i++; continue;
      case 'K': pieceType = king; i++; continue;
      default: break;
    }
    if (!isFileLetter(c)) return bestMovesBadChar;
    // A target square: after an "x" (exd5), after a second file letter
    // (Nbd7), or this letter and the next character (Bb5).
    size_t at = i;
    if (charAt(text, i + 1) == 'x') at = i + 2;
    else if (isFileLetter(charAt(text, i + 1))) at = i + 1;
    const char name[3] = {charAt(text, at), charAt(text, at + 1), '\0'};
    const Square target = squareFromName(name);
    if (target == noSquare) return bestMovesBadSquare;
    if (count < maxBestMoves) moves[count++] = {pieceType, target};
    pieceType = pawn;
    i = at + 2;
  }
  return count > 0 ? bestMovesRead : bestMovesNone;
}

// Whether the man on the move's from-square and its to-square are one of the
// best moves.
static bool moveSolves(Move move, const BestMove moves[], int count) {
  if (move == 0) return false;
  const PieceCode man = pieceAt(game.board.position, moveFrom(move));
  const int type = man > 0 ? man : -man;
  for (int k = 0; k < count; k++)
    if (moves[k].pieceType == type && moves[k].target == moveTo(move)) return true;
  return false;
}

// A time in whole seconds, rounded to the nearest.
static long roundedSeconds(int64_t milliseconds) { return milliseconds > 0 ? (long)((milliseconds + 500) / 1000) : 0; }

void runEpdTest(const std::string& fileName, int seconds) {
  struct stat info;
  std::ifstream file;
  if (stat(fileName.c_str(), &info) == 0 && S_ISREG(info.st_mode)) file.open(fileName);
  if (!file.is_open()) {
    sendLine("File not found!");
    return;
  }
  // The searches run at a fixed time per position; the settings of the game
  // come back afterwards.
  const TimeSettings savedSettings = session.time;
  session.time.mode = fixedTimePerMove;
  session.time.moveTime = (int64_t)seconds * 1000;

  unsigned long long nodes = 0;
  long totalSeconds = 0;
  int solved = 0, unsolved = 0;
  bool summary = true;
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The FEN is the text before "bm"; a line without one ends the run.
    const size_t bm = line.find("bm");
    if (bm == std::string::npos || line.size() - bm - 2 < 2) break;
    // The best moves.
    BestMove moves[maxBestMoves];
    int count = 0;
    const int outcome = parseBestMoves(line.substr(bm + 2), moves, count);
    if (outcome != bestMovesRead) {
      if (outcome == bestMovesBadChar) sendLine("Error in BestMove tag!");
      if (outcome == bestMovesNone) sendLine("Not found any Bm tag!");
      summary = false;
      break;
    }
    // A position the engine cannot play is reported and left out.
    if (!setUpGamePosition(line.substr(0, bm))) {
      sendLine("Illegal position!");
      continue;
    }
    session.bookActive = false;
    // One search.
    timeBudget(session.time);
    const int64_t start = nowMilliseconds();
    const Move move = searchGamePosition().move;
    nodes += searchNodes();
    totalSeconds += roundedSeconds(nowMilliseconds() - start);
    // The verdict and the running count.
    if (moveSolves(move, moves, count)) {
      solved++;
      sendLine("Solved!");
    } else {
      unsolved++;
      sendLine("Not Solved!");
    }
    sendLine("Solved " + std::to_string(solved) + " from " + std::to_string(solved + unsolved));
  }
  session.time = savedSettings;
  if (!summary) return;
  const unsigned long long speed = totalSeconds > 0 ? nodes / (unsigned long long)totalSeconds : 0;
  sendLine("Tested " + std::to_string(solved + unsolved) + " positions. Solved " +
           std::to_string(solved) + " positions. Searched " + std::to_string(nodes) + " nodes on " +
           std::to_string(totalSeconds) + " seconds. Search speed- " + std::to_string(speed) +
           " nps");
}
