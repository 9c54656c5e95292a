#include "search/pv.h"

#include <cinttypes>
#include <cstdio>
#include <string>

#include "board/clock.h"
#include "board/counters.h"
#include "board/masks.h"
#include "board/output.h"
#include "board/settings.h"
#include "search/alphabeta.h"
#include "search/search.h"
#include "search/timecontrol.h"

// Mate scores are pushed this far from zero for display (32699 shows 32766).
static const int mateDisplayShift = 67;
static const int mateThreshold = 32600;
// Display scores beyond this are printed as mates in UCI form.
static const int centipawnLimit = 32000;
// Mate distances in moves are counted from these display-score offsets.
static const int mateDisplayWin = 32768;
static const int mateDisplayLoss = 32767;
// Elapsed times beyond this many centiseconds (or negative) show as 0.
static const long maxShownTime = 1000000;
// Below this many centiseconds no speed is shown.
static const long minSpeedTime = 25;

Move pvTable[pvRows][pvRows];
int pvLength[pvRows];

// One line buffer reused for every thinking line, so printing during a search
// does not allocate once it has grown.
static std::string infoLine;

void updatePv(int ply, Move move) {
  pvTable[ply][ply] = move;
  const int last = pvLength[ply + 1];
  for (int j = ply + 1; j <= last; j++) pvTable[ply][j] = pvTable[ply + 1][j];
  pvLength[ply] = last;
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

void printInfo(int depth, int score) {
  if (!showThinking) return;
  lastClockReading = wallClockDays();
  int s = score;
  if (score > mateThreshold) s += mateDisplayShift;
  if (score < -mateThreshold) s -= mateDisplayShift;
  long t = (long)((lastClockReading - searchStart) * centisecondsPerDay);
  if (t < 0 || t > maxShownTime) t = 0;

  char buffer[160];
  infoLine.clear();
  if (xboardMode) {
    snprintf(buffer, sizeof buffer, "%d %d %ld %" PRIu64 " ", depth, s, t, nodeCount);
    infoLine += buffer;
  } else {
    snprintf(buffer, sizeof buffer, "info depth %d time %ld nodes %" PRIu64 " ", depth, t * 10, nodeCount);
    infoLine += buffer;
    if (t > minSpeedTime) {
      snprintf(buffer, sizeof buffer, "nps %" PRIu64 " ", nodeCount * 100 / (uint64_t)t);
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
  const int count = (uint8_t)pvLength[1];
  for (int j = 1; j <= count && j < pvRows; j++) appendMove(infoLine, pvTable[1][j]);
  sendLine(infoLine);
}

void printCurrentMove(Move move, int number) {
  char buffer[80];
  snprintf(buffer, sizeof buffer, "info currmove %s%s currmovenumber %d", squareNames[moveFrom(move) & 63],
           squareNames[moveTo(move) & 63], number);
  infoLine = buffer;
  sendLine(infoLine);
}
