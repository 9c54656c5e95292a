// Checking table files through the engine's probe: every legal position of a
// class must have the value that follows from the values of its successors.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Checks every legal position of the given classes (numbers into
// endgameClasses) with the files in dir against its successors through the
// probe; the report goes to reportTo, progress to progressTo (either may be
// null). Returns the number of faults.
long verifyTableClasses(const std::string& dir, const std::vector<int>& classes, FILE* reportTo, FILE* progressTo);
