#include "search/pv.h"

#include <cinttypes>
#include <cstdio>
#include <string>

#include "board/makemove.h"
#include "board/masks.h"
#include "board/output.h"
#include "board/plystate.h"
#include "board/validate.h"
#include "search/alphabeta.h"
#include "search/repetition.h"
#include "search/scores.h"
#include "search/search.h"
#include "search/thread.h"
#include "search/timecontrol.h"

// Mate scores are pushed this far from zero for display (32699 shows 32766).
static const int mateDisplayShift = 67;
// Display scores beyond this are printed as mates in UCI form.
static const int centipawnLimit = 32000;
// Mate distances in moves are counted from these display-score offsets.
static const int mateDisplayWin = 32768;
static const int mateDisplayLoss = 32767;
// Elapsed times beyond this many centiseconds (or negative) show as 0.
static const long maxShownTime = 1000000;
// Below this many centiseconds no speed is shown.
static const long minSpeedTime = 25;

ThinkingForm thinkingForm = uciThinking;
bool showThinking = true;
bool showCurrentMoves = false;

// One line buffer reused for every thinking line, so printing during a search
// does not allocate once it has grown.
static std::string infoLine;

void updatePv(SearchThread& t, int ply, Move move) {
  t.pvTable[ply][ply] = move;
  const int last = t.pvLength[ply + 1];
  for (int j = ply + 1; j <= last; j++) t.pvTable[ply][j] = t.pvTable[ply + 1][j];
  t.pvLength[ply] = last;
}

// Appends a move as from-square, to-square, promotion letter and one space.
static void appendMove(std::string& out, Move m) {
  static const char promotionLetters[7] = {0, 0, 'n', 'b', 'r', 'q', 0};
  out += squareNames[moveFrom(m) & 63];
  out += squareNames[moveTo(m) & 63];
  const int promotion = movePromotion(m);
  if ((m & promotionFlag) && promotion >= knight && promotion <= queen) out += promotionLetters[promotion];
  out += ' ';
}

int playablePvLength(SearchThread& t) {
  Board& b = t.board;
  const int count = t.rootLineLength;
  // Walking the line makes moves: the search's counters must not see them.
  const uint64_t savedNodes = b.nodeCount;
  const int savedCountdown = b.nodesToTimeCheck;
  Side side = b.position.sideToMove;
  int made = 0;
  bool drawn = false;
  while (made < count && made < maxMakePly && !drawn) {
    const int ply = made + 1;
    const Move m = t.rootLine[ply];
    if (m == 0 || !validateMove(b, side, m, ply)) break;
    if (!makeMove(b, side, m, ply)) {
      unmakeMove(b, side, m, ply);
      break;
    }
    made++;
    // The game ends in the position this move reaches: the line stops here.
    recordKey(b, ply + 1);
    drawn = b.plyStack[ply + 1].halfmoveClock >= fiftyMoveClock || isRepetition(b, ply + 1);
    side ^= 1;
  }
  for (int ply = made; ply >= 1; ply--) {
    side ^= 1;
    unmakeMove(b, side, t.rootLine[ply], ply);
  }
  b.nodeCount = savedNodes;
  b.nodesToTimeCheck = savedCountdown;
  return made;
}

Move ponderMove(Move best) {
  SearchThread& t = mainThread();
  if (best == 0 || t.rootLineLength < 2 || t.rootLine[1] != best) return 0;
  return playablePvLength(t) >= 2 ? t.rootLine[2] : 0;
}

void printInfo(SearchThread& t, int depth, int score) {
  // The line is kept whether or not it is shown: the move played and the
  // reply expected come from it.
  t.rootLineLength = (uint8_t)t.pvLength[1];
  if (t.rootLineLength >= pvRows) t.rootLineLength = pvRows - 1;
  for (int j = 1; j <= t.rootLineLength; j++) t.rootLine[j] = t.pvTable[1][j];
  if (!showThinking) return;
  int s = score;
  if (score > mateZone) s += mateDisplayShift;
  if (score < -mateZone) s -= mateDisplayShift;
  long elapsed = (long)(elapsedMilliseconds() / 10);
  if (elapsed < 0 || elapsed > maxShownTime) elapsed = 0;
  const uint64_t nodes = searchNodes();
  const uint64_t tableHits = t.tableHits;

  char buffer[160];
  infoLine.clear();
  if (thinkingForm == xboardThinking) {
    snprintf(buffer, sizeof buffer, "%d %d %ld %" PRIu64 " ", depth, s, elapsed, nodes);
    infoLine += buffer;
  } else {
    snprintf(buffer, sizeof buffer, "info depth %d time %ld nodes %" PRIu64 " ", depth, elapsed * 10, nodes);
    infoLine += buffer;
    if (elapsed > minSpeedTime) {
      snprintf(buffer, sizeof buffer, "nps %" PRIu64 " ", nodes * 100 / (uint64_t)elapsed);
      infoLine += buffer;
    }
    if (s <= centipawnLimit && s >= -centipawnLimit) {
      snprintf(buffer, sizeof buffer, "score cp %d ", s);
    } else {
      const int n = s > 0 ? (mateDisplayWin - s) / 2 : -((s + mateDisplayLoss) / 2);
      snprintf(buffer, sizeof buffer, "score mate %d ", n);
    }
    infoLine += buffer;
    if (tableHits > 0) {
      snprintf(buffer, sizeof buffer, "tbhits %" PRIu64 " ", tableHits);
      infoLine += buffer;
    }
    infoLine += "pv ";
  }
  const int count = playablePvLength(t);
  for (int j = 1; j <= count; j++) appendMove(infoLine, t.rootLine[j]);
  sendLine(infoLine);
}

void printCurrentMove(Move move, int number) {
  char buffer[80];
  snprintf(buffer, sizeof buffer, "info currmove %s%s currmovenumber %d", squareNames[moveFrom(move) & 63],
           squareNames[moveTo(move) & 63], number);
  infoLine = buffer;
  sendLine(infoLine);
}
