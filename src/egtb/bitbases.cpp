// Loading the endgame classes into memory on first need and releasing them
// when a new position is set up.
#include "egtb/bitbases.h"

#include <mutex>

#include "egtb/classes.h"
#include "egtb/tablefiles.h"

std::vector<uint8_t> classData[endgameClassCount][4];
std::atomic<bool> classLoaded[endgameClassCount];
std::atomic<bool> classMissing[endgameClassCount];

// Held while a class is loaded or released.
static std::mutex classLock;

static void emptyClass(int k) {
  for (auto& data : classData[k]) std::vector<uint8_t>().swap(data);
  classLoaded[k] = false;
}

// Loads class k with the class lock held.
static bool loadClassLocked(int k) {
  if (classLoaded[k]) return true;
  const EndgameClass& c = endgameClasses[k];
  // Every file must be there, with exactly the size of the class.
  std::string paths[4];
  for (int f = 0; f < c.fileCount; f++) {
    paths[f] = findTableFile(c.files[f]);
    if (tableFileSize(paths[f]) != (long long)c.bytes) return false;
  }
  // Read each file whole.
  for (int f = 0; f < c.fileCount; f++)
    if (!readTableFile(paths[f], c.bytes, classData[k][f])) {
      emptyClass(k);
      return false;
    }
  // Loaded: the data is complete before the flag says so.
  classLoaded[k].store(true, std::memory_order_release);
  return true;
}

bool loadEndgameClass(const std::string& name) {
  const int k = endgameClassNumber(name);
  if (k < 0) return false;
  std::lock_guard<std::mutex> hold(classLock);
  return loadClassLocked(k);
}

bool ensureEndgameClass(int k) {
  if (classLoaded[k].load(std::memory_order_acquire)) return true;
  if (classMissing[k].load(std::memory_order_relaxed)) return false;
  std::lock_guard<std::mutex> hold(classLock);
  if (classMissing[k]) return false;
  if (loadClassLocked(k)) return true;
  classMissing[k] = true;
  return false;
}

void releaseEndgameClasses() {
  std::lock_guard<std::mutex> hold(classLock);
  for (int k = 0; k < endgameClassCount; k++) {
    emptyClass(k);
    classMissing[k] = false;
  }
}
