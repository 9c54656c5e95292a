// Running a suite of test positions.
#pragma once

#include <string>

// Searches every position of an EPD file for the given seconds and reports
// whether the engine found one of the listed best moves.
void runEpdTest(const std::string& fileName, int seconds);
