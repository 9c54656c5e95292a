// Loading the endgame classes into memory on first need and releasing them
// when a new position is set up.
#include "egtb/bitbases.h"

#include <mutex>

#include "egtb/tablefiles.h"

// File sizes: three-man pawnless, KPK, four-man pawnless, half a pawn class, KPKP.
static const size_t threeManBytes = 29568;
static const size_t kpkBytes = 86688;
static const size_t fourManBytes = 236544;
static const size_t halfPawnBytes = 346752;
static const size_t kpkpBytes = 693504;

const EndgameClass endgameClasses[endgameClassCount] = {
  {"KQK", {"KQK.ftw", "KQK.ftb"}, 2, threeManBytes},
  {"KRK", {"KRK.ftw", "KRK.ftb"}, 2, threeManBytes},
  {"KPK", {"KPK.ftw", "KPK.ftb"}, 2, kpkBytes},
  {"KQKQ", {"KQKQ.bbw", "KQKQ.bbb"}, 2, fourManBytes},
  {"KRKR", {"KRKR.bbw", "KRKR.bbb"}, 2, fourManBytes},
  {"KQKR", {"KQKR.bbw", "KQKR.bbb", "KRKQ.bbw", "KRKQ.bbb"}, 4, fourManBytes},
  {"KRKN", {"KRKN.bbw", "KRKN.bbb"}, 2, fourManBytes},
  {"KRKB", {"KRKB.bbw", "KRKB.bbb"}, 2, fourManBytes},
  {"KQKN", {"KQKN.bbw", "KQKN.bbb"}, 2, fourManBytes},
  {"KQKB", {"KQKB.bbw", "KQKB.bbb"}, 2, fourManBytes},
  {"KBNK", {"KBNK.bbw", "KBNK.bbb"}, 2, fourManBytes},
  {"KBBK", {"KBBK.bbw", "KBBK.bbb"}, 2, fourManBytes},
  {"KPKNAB", {"KPKNAB.bbw", "KPKNAB.bbb"}, 2, halfPawnBytes},
  {"KPKNCD", {"KPKNCD.bbw", "KPKNCD.bbb"}, 2, halfPawnBytes},
  {"KPKBAB", {"KPKBAB.bbw", "KPKBAB.bbb"}, 2, halfPawnBytes},
  {"KPKBCD", {"KPKBCD.bbw", "KPKBCD.bbb"}, 2, halfPawnBytes},
  {"KPKRAB", {"KPKRAB.bbw", "KPKRAB.bbb", "KRKPAB.bbw", "KRKPAB.bbb"}, 4, halfPawnBytes},
  {"KPKRCD", {"KPKRCD.bbw", "KPKRCD.bbb", "KRKPCD.bbw", "KRKPCD.bbb"}, 4, halfPawnBytes},
  {"KPKQAB", {"KPKQAB.bbw", "KPKQAB.bbb", "KQKPAB.bbw", "KQKPAB.bbb"}, 4, halfPawnBytes},
  {"KPKQCD", {"KPKQCD.bbw", "KPKQCD.bbb", "KQKPCD.bbw", "KQKPCD.bbb"}, 4, halfPawnBytes},
  {"KPKP", {"KPKP.bbw", "KPKP.bbb"}, 2, kpkpBytes},
};

std::vector<uint8_t> classData[endgameClassCount][4];
std::atomic<bool> classLoaded[endgameClassCount];
std::atomic<bool> classMissing[endgameClassCount];

// Held while a class is loaded or released.
static std::mutex classLock;

int endgameClassNumber(const std::string& name) {
  for (int k = 0; k < endgameClassCount; k++)
    if (name == endgameClasses[k].name) return k;
  return -1;
}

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
