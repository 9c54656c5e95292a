// The endgame classes held in memory: their loaded arrays and the loading.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "egtb/tables.h"

// Bytes of each loaded file, empty when not loaded: [class][file].
extern std::vector<uint8_t> classData[endgameClassCount][4];
// The class is loaded, its data complete: [class]. Search threads read it;
// loads and releases take the class lock.
extern std::atomic<bool> classLoaded[endgameClassCount];
// A load failed since the last release, so the class is not tried again: [class].
extern std::atomic<bool> classMissing[endgameClassCount];

// Loads class number k unless a load failed since the last release; the first
// thread to need a class loads it while the others wait.
bool ensureEndgameClass(int k);
