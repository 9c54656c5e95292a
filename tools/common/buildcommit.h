// The commit the tools were built from, so that a file a tool writes can say
// what made it.
#pragma once

// "git describe --always --dirty" of the source tree at the last build, or
// "unknown" outside a git checkout.
extern const char* const buildCommit;
