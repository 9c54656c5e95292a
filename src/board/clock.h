// The engine's one clock: monotonic milliseconds, unaffected by changes of
// the system's date and time.
#pragma once

#include <cstdint>

// Milliseconds since a fixed but arbitrary point; never goes backwards.
int64_t nowMilliseconds();
