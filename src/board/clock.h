// The wall clock, read as a count of days.
#pragma once

// Local date and time in days, millisecond resolution.
double wallClockDays();
