// The table generator: solves the endgame classes by retrograde analysis,
// writes their files and checks files through the probe.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Solves the given classes and everything they depend on and writes the files
// of every solved class into dir; statistics go to reportTo, progress to
// progressTo (either may be null). False when a file could not be written.
bool generateTableClasses(const std::string& dir, const std::vector<int>& classes, FILE* reportTo, FILE* progressTo);
// Checks every legal position of the given classes in dir against its
// successors through the probe; returns the number of faults.
long verifyTableClasses(const std::string& dir, const std::vector<int>& classes, FILE* reportTo, FILE* progressTo);
