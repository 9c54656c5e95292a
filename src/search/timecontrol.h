// Time control: the allowance of a search and the clock checks.
#pragma once

// Centiseconds in one day of the wall clock.
const double centisecondsPerDay = 8640000.0;

// Allowance of the current search in centiseconds.
extern int timeAllowance;
// Nodes between two clock readings.
extern int timeCheckInterval;
// Half the remaining clock: the allowance after a fail low or a new best move.
extern int extendedAllowance;
// The extended allowance may be used in this search.
extern bool extensionAllowed;
// The extended allowance is in force.
extern bool timeExtended;
// The normal allowance kept while the extended one is in force.
extern int savedAllowance;

// Starts the move's clock: the allowance counts from now, and the search is
// not stopped.
void startSearchClock();
// Reads the clock, reloads the node countdown and reports whether the
// allowance is used up.
bool timeUp();
// Centiseconds since the search started, unrounded.
double elapsedCentiseconds();
// Raises the allowance to the extended one once, when allowed.
void extendTime();
