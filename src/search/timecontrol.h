// Time control: the allowance of a search and the clock checks.
#pragma once

// Centiseconds in one day of the wall clock.
const double centisecondsPerDay = 8640000.0;

// Allowance of the current search in centiseconds.
extern int timeAllowance;
// Half the remaining clock: the allowance after a fail low or a new best move.
extern int extendedAllowance;
// The extended allowance may be used in this search.
extern bool extensionAllowed;
// The extended allowance is in force.
extern bool timeExtended;
// The normal allowance kept while the extended one is in force.
extern int savedAllowance;

// Nodes between two checks of the clock, the node limit and the input: few
// enough that a "stop" or the end of the allowance is seen within a
// millisecond or so.
const int nodesPerCheck = 1024;

// Starts the move's clock: the allowance counts from now, and the search is
// not stopped.
void startSearchClock();
// The allowance counts from now again (a ponder search that became the move's).
void restartSearchClock();
// Reads the clock and reports whether the allowance is used up.
bool timeUp();
// The periodic check of a running search: reloads the node countdown, lets
// the protocol layer read input that arrived, and sets stopSearch when the
// node limit or (unless the search is infinite) the allowance is used up.
void checkSearchLimits();
// Centiseconds since the search started, unrounded.
double elapsedCentiseconds();
// Raises the allowance to the extended one once, when allowed.
void extendTime();
