// Time control: how the protocols give the engine its time, the soft and
// hard limits of one search, and the clock checks during it. All times are
// milliseconds of the engine's monotonic clock.
#pragma once

#include <cstdint>

#include "search/thread.h"

// How the time is given.
enum TimeMode {
  movesPerPeriod = 0,     // a number of moves in each period of the clock (xboard level 40 5 0, UCI movestogo)
  wholeGame = 1,          // the rest of the game, with an optional increment
  fixedTimePerMove = 3    // the same time for every move (UCI movetime, xboard st)
};

// What the protocol commands said about the engine's time.
struct TimeSettings {
  TimeMode mode;         // how the time is given
  int movesPerControl;   // moves in each period
  int movesToGo;         // moves left in the current period
  int64_t clock;         // the engine's remaining clock
  int64_t increment;     // added to the clock after each of the engine's moves
  int64_t moveTime;      // the time of each move in fixedTimePerMove
  int overhead;          // kept on the clock for the GUI and the pipe ("Move Overhead")
};

// The limits of one search, from its start.
struct TimeLimits {
  int64_t soft;           // no new iteration starts past this (the allowance in force)
  int64_t hard;           // the search stops here, never beyond the clock less the overhead
  int64_t normalSoft;     // the allowance without an extension
  int64_t extendedSoft;   // the allowance while the root fails low, at most hard
  bool extended;          // extendedSoft is in force
  bool softRules;         // the soft stops apply (not with a fixed time per move)
};

// The move overhead of a new engine, and the largest the option takes.
const int defaultMoveOverhead = 30;
const int maxMoveOverhead = 5000;

// Nodes between two checks of the clock, the node limit and the input: few
// enough that a "stop" or the end of the time is seen within a millisecond
// or so at any speed the engine reaches.
const int nodesPerCheck = 1024;

// The limits that settings give, with movesToGo as the moves left in the
// period (at least 1 when the mode counts moves per period).
TimeLimits computeTimeLimits(const TimeSettings& settings);
// Sets searchPool.time for the next search from the settings, and counts the
// move against their period.
void timeBudget(TimeSettings& settings);
// Starts the move's clock: the limits count from now, and the search is not
// stopped.
void startSearchClock();
// The limits count from now again (a ponder search that became the move's).
void restartSearchClock();
// Milliseconds since the search started.
int64_t elapsedMilliseconds();
// True once the hard limit is reached.
bool timeUp();
// The periodic check of a running search by a thread: reloads its node
// countdown; the main thread lets the protocol layer read input that arrived
// and sets searchPool.stop when the node limit or (unless the search is infinite)
// the hard limit is reached; a helper publishes its node count.
void checkSearchLimits(SearchThread& t);
// A root fail low or re-search: the extended allowance comes into force, once.
void extendTime();
// An iteration without a fail low: back to the normal allowance.
void endTimeExtension();
