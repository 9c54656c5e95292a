#include "search/timecontrol.h"

#include "board/clock.h"
#include "board/counters.h"
#include "board/settings.h"
#include "search/alphabeta.h"
#include "search/limits.h"
#include "search/search.h"

static const long long centisecondsPerSecond = 100;
// Part of the clock spent on the last move of a period.
static const double lastMoveShare = 0.7;
// Whole game: share of the clock per move, with and without increment.
static const int incrementDivisor = 20;
static const int plainDivisor = 30;
// The increment counts only with at least this much on the clock.
static const int incrementMinimumClock = 1000;
// The extended allowance must exceed this to be worth using.
static const int minExtendedAllowance = 1000;

double searchStart;
double lastClockReading;
int timeAllowance;
int extendedAllowance;
bool extensionAllowed;
bool timeExtended;
int savedAllowance;

// Allowances are kept within int range whatever the settings hold.
static int clampAllowance(long long centiseconds) {
  if (centiseconds < 0) return 0;
  return centiseconds > 2000000000LL ? 2000000000 : (int)centiseconds;
}

// Extension rule shared by both clock modes.
static void setExtension(int clock) {
  extendedAllowance = clock / 2;
  extensionAllowed = extendedAllowance > timeAllowance && extendedAllowance > minExtendedAllowance;
}

// Whole game, or a period whose move count is unknown: a share of the clock.
static void wholeGameAllowance(int clock) {
  if (incrementSeconds != 0 && clock >= incrementMinimumClock)
    timeAllowance = clampAllowance(clock / incrementDivisor + centisecondsPerSecond * incrementSeconds);
  else
    timeAllowance = clock / plainDivisor;
}

void timeBudget() {
  extensionAllowed = false;
  timeExtended = false;
  // An overrun clock counts as empty: the search then stops at its first
  // clock reading with the best move found so far.
  const int clock = clockCentiseconds > 0 ? clockCentiseconds : 0;
  if (timeMode == 3) {
    timeAllowance = clampAllowance(centisecondsPerSecond * secondsPerMove);
    return;
  }
  if (timeMode == 0) {
    if (movesToGo <= 0) movesToGo = movesPerControl;
    if (movesToGo == 1)
      timeAllowance = (int)(clock * lastMoveShare);
    else if (movesToGo > 1)
      timeAllowance = clock / movesToGo;
    else
      wholeGameAllowance(clock);   // a period of zero moves: spend as in a whole game
    setExtension(clock);
    movesToGo -= 1;
    return;
  }
  wholeGameAllowance(clock);
  setExtension(clock);
}

void startSearchClock() {
  searchStart = wallClockDays();
  nodesToTimeCheck = nodesPerCheck;
  stopSearch = false;
}

void restartSearchClock() { searchStart = wallClockDays(); }

double elapsedCentiseconds() { return (wallClockDays() - searchStart) * centisecondsPerDay; }

bool timeUp() {
  lastClockReading = wallClockDays();
  return (lastClockReading - searchStart) * centisecondsPerDay >= (double)timeAllowance;
}

void checkSearchLimits() {
  nodesToTimeCheck = nodesPerCheck;
  if (inputWaiting.load(std::memory_order_relaxed) && pollInput) pollInput();
  if (searchLimits.nodes != 0 && nodeCount >= searchLimits.nodes) stopSearch = true;
  if (!searchLimits.infinite && timeUp()) stopSearch = true;
}

void extendTime() {
  if (!extensionAllowed || timeExtended) return;
  savedAllowance = timeAllowance;
  timeAllowance = extendedAllowance;
  timeExtended = true;
}
