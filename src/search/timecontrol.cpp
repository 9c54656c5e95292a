#include "search/timecontrol.h"

#include "board/clock.h"
#include "search/limits.h"
#include "search/pool.h"

// Moves the rest of the game is assumed to last when no period is given.
static const int expectedMovesToGo = 20;
// More moves to go than this count as this many.
static const int maxMovesToGo = 50;
// Most of the clock (after the overhead) one move's allowance may take, and
// its hard limit: on the last move of a period, and on any other.
static const int lastMoveSharePercent = 90;
static const int allowanceSharePercent = 50;
static const int hardSharePercent = 80;
// The reserve that stays on the clock: this many move overheads plus this
// share of the increment. A long game lives on the increment above it, never
// on a clock of a few tens of milliseconds that one stall of the machine loses.
static const int reserveOverheads = 5;
static const int reserveIncrementPercent = 50;
// The increment is spent whole only while the clock above the reserve holds
// this many increments; below that, a share of the increment and of what the
// clock holds, so that a clock run low grows back to a cushion well above the
// reserve instead of living on it.
static const int incrementCushion = 3;
// The hard limit as a multiple of the allowance, and the extended allowance.
static const int hardFactor = 3;
static const int extensionFactor = 2;


static int64_t percentOf(int64_t value, int percent) { return value * percent / 100; }

static int64_t atMost(int64_t a, int64_t b) { return a < b ? a : b; }

TimeLimits computeTimeLimits(const TimeSettings& s) {
  TimeLimits l;
  l.extended = false;
  const int64_t overhead = s.overhead > 0 ? s.overhead : 0;
  if (s.mode == fixedTimePerMove) {
    // The whole time of the move, less what the pipe may take.
    const int64_t t = s.moveTime - overhead > 0 ? s.moveTime - overhead : 0;
    l.soft = l.hard = l.normalSoft = l.extendedSoft = t;
    l.softRules = false;
    return l;
  }
  // What may be spent at most: the clock less the overhead.
  const int64_t safe = s.clock - overhead > 0 ? s.clock - overhead : 0;
  const int64_t increment = s.increment > 0 ? s.increment : 0;
  int movesToGo = expectedMovesToGo;
  if (s.mode == movesPerPeriod && s.movesToGo > 0) movesToGo = s.movesToGo < maxMovesToGo ? s.movesToGo : maxMovesToGo;
  const bool lastMove = s.mode == movesPerPeriod && movesToGo == 1;
  // What may be planned for: the clock above the reserve.
  const int64_t reserve = reserveOverheads * overhead + percentOf(increment, reserveIncrementPercent);
  const int64_t spendable = safe - reserve > 0 ? safe - reserve : 0;
  // The allowance: an even share of that plus the increment (the whole of it
  // above the cushion), within a share of what is there now.
  const int64_t incrementShare = atMost(increment, (increment + spendable) / (incrementCushion + 1));
  int64_t allowance = spendable / movesToGo + incrementShare;
  allowance = atMost(allowance, percentOf(safe, lastMove ? lastMoveSharePercent : allowanceSharePercent));
  l.hard = atMost(allowance * hardFactor, percentOf(safe, lastMove ? lastMoveSharePercent : hardSharePercent));
  if (l.hard < allowance) l.hard = allowance;
  l.soft = l.normalSoft = allowance;
  l.extendedSoft = atMost(allowance * extensionFactor, l.hard);
  l.softRules = true;
  return l;
}

void timeBudget(TimeSettings& s) {
  if (s.mode == movesPerPeriod && s.movesToGo <= 0) s.movesToGo = s.movesPerControl;
  searchPool.time = computeTimeLimits(s);
  if (s.mode == movesPerPeriod) s.movesToGo -= 1;
}

// Nodes between two looks at the limits: fewer under a small node limit,
// so that the search stops within an eighth of it.
static int checkInterval() {
  const uint64_t n = searchPool.limits.nodes;
  return n != 0 && n / 8 < (uint64_t)nodesPerCheck ? (int)(n / 8) + 1 : nodesPerCheck;
}

void startSearchClock() {
  searchPool.startMs = nowMilliseconds();
  mainThread().board.nodesToTimeCheck = checkInterval();
  for (int i = 1; i < searchPool.threadCount; i++) searchPool.threads[i]->board.nodesToTimeCheck = nodesPerCheck;
  searchPool.stop = false;
}

void restartSearchClock() { searchPool.startMs = nowMilliseconds(); }

int64_t elapsedMilliseconds() { return nowMilliseconds() - searchPool.startMs; }

bool timeUp() { return elapsedMilliseconds() >= searchPool.time.hard; }

void checkSearchLimits(SearchThread& t) {
  t.board.nodesToTimeCheck = t.id == 0 ? checkInterval() : nodesPerCheck;
  if (t.id != 0) {
    t.nodesSoFar.store(t.board.nodeCount, std::memory_order_relaxed);
    t.selDepthSoFar.store(t.selDepth, std::memory_order_relaxed);
    return;
  }
  if (searchPool.inputWaiting.load(std::memory_order_relaxed) && searchPool.pollInput) searchPool.pollInput();
  if (searchPool.limits.nodes != 0 && searchNodes() >= searchPool.limits.nodes) searchPool.stop = true;
  if (!searchPool.limits.infinite && timeUp()) searchPool.stop = true;
}

void extendTime() {
  if (searchPool.time.extended || searchPool.time.extendedSoft <= searchPool.time.normalSoft) return;
  searchPool.time.soft = searchPool.time.extendedSoft;
  searchPool.time.extended = true;
}

void endTimeExtension() {
  searchPool.time.soft = searchPool.time.normalSoft;
  searchPool.time.extended = false;
}
