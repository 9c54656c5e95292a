// The endgame classes held in memory: their files, sizes and loaded arrays.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "egtb/tables.h"

// One class: its name, its two or four files and the bytes of each file.
struct EndgameClass {
  const char* name;
  const char* files[4];   // strong-to-move and weak-to-move files, then the reversed pair
  int fileCount;
  size_t bytes;           // size of each file
};

// The 21 classes in table order: [class].
extern const EndgameClass endgameClasses[endgameClassCount];
// Bytes of each loaded file, empty when not loaded: [class][file].
extern std::vector<uint8_t> classData[endgameClassCount][4];
// The class is loaded, its data complete: [class]. Search threads read it;
// loads and releases take the class lock.
extern std::atomic<bool> classLoaded[endgameClassCount];
// A load failed since the last release, so the class is not tried again: [class].
extern std::atomic<bool> classMissing[endgameClassCount];

// Number of the class with the given name, -1 when there is none.
int endgameClassNumber(const std::string& name);
// Loads class number k unless a load failed since the last release; the first
// thread to need a class loads it while the others wait.
bool ensureEndgameClass(int k);
