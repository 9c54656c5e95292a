// The table generator: builds the endgame table files by retrograde analysis.
//
// Every position is indexed with the engine's own index functions, so the
// generator and the probe cannot disagree about where a position is kept. The
// three-man classes KQK, KRK and KPK get exact distances to mate; every
// four-man material gets the exact set of positions won by its strong side.
// Captures and promotions lead into smaller materials, which are solved first;
// materials that have no file of their own (KBKN, KNKP, ...) are solved in
// memory because the filed ones depend on them.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Solves the given classes (numbers into endgameClasses) and everything they
// depend on and writes the files of every solved class into dir; statistics
// go to reportTo, progress to progressTo (either may be null). False when a
// file could not be written.
bool generateTableClasses(const std::string& dir, const std::vector<int>& classes, FILE* reportTo, FILE* progressTo);
