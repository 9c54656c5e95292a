#include "search/thread.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "eval/pawnhash.h"
#include "search/limits.h"
#include "search/ordering.h"
#include "search/think.h"
#include "search/transtable.h"

SearchThread* searchThreads[maxSearchThreads];
int searchThreadCount = 0;

// The helpers' threads and what they wait on. Made once and never destroyed:
// the program may end while helpers wait.
static std::thread* helperThreads[maxSearchThreads];
static std::mutex& poolLock = *new std::mutex;
static std::condition_variable& helpersWake = *new std::condition_variable;
static std::condition_variable& helpersDone = *new std::condition_variable;
// Raised by startHelpers: each helper searches once per round.
static uint64_t searchRound = 0;
// Helpers still in the search of this round.
static int helpersSearching = 0;
// Set while the helper threads are told to end.
static bool helpersClosing = false;

// A helper's life: one search per round from the round after roundSeen.
static void helperLoop(int id, uint64_t roundSeen) {
  for (;;) {
    {
      std::unique_lock<std::mutex> hold(poolLock);
      helpersWake.wait(hold, [&] { return searchRound != roundSeen || helpersClosing; });
      if (helpersClosing) return;
      roundSeen = searchRound;
    }
    helperSearch(*searchThreads[id]);
    std::lock_guard<std::mutex> hold(poolLock);
    if (--helpersSearching == 0) helpersDone.notify_all();
  }
}

static SearchThread* newSearchThread(int id) {
  SearchThread* t = new SearchThread();
  t->id = id;
  initEvalState(t->eval, t->board);
  resizePawnHash(t->eval);
  return t;
}

// Ends and joins every helper thread; their records stay.
static void joinHelpers() {
  {
    std::lock_guard<std::mutex> hold(poolLock);
    helpersClosing = true;
  }
  helpersWake.notify_all();
  for (int i = 1; i < maxSearchThreads; i++)
    if (helperThreads[i]) {
      helperThreads[i]->join();
      delete helperThreads[i];
      helperThreads[i] = nullptr;
    }
  std::lock_guard<std::mutex> hold(poolLock);
  helpersClosing = false;
}

void setSearchThreads(int count) {
  if (count < 1) count = 1;
  if (count > maxSearchThreads) count = maxSearchThreads;
  if (count == searchThreadCount) return;
  joinHelpers();
  for (int i = count; i < searchThreadCount; i++) {
    releasePawnHash(searchThreads[i]->eval);
    delete searchThreads[i];
    searchThreads[i] = nullptr;
  }
  for (int i = searchThreadCount; i < count; i++) searchThreads[i] = newSearchThread(i);
  searchThreadCount = count;
  // A new helper waits for the next round, not one that has passed.
  uint64_t round;
  {
    std::lock_guard<std::mutex> hold(poolLock);
    round = searchRound;
  }
  for (int i = 1; i < count; i++) helperThreads[i] = new std::thread(helperLoop, i, round);
}

SearchThread& mainThread() {
  if (searchThreadCount == 0) setSearchThreads(1);
  return *searchThreads[0];
}

uint64_t searchNodes() {
  uint64_t nodes = mainThread().board.nodeCount;
  for (int i = 1; i < searchThreadCount; i++) nodes += searchThreads[i]->nodesSoFar.load(std::memory_order_relaxed);
  return nodes;
}

void startHelpers() {
  for (int i = 1; i < searchThreadCount; i++) takeRootFromMain(*searchThreads[i]);
  {
    std::lock_guard<std::mutex> hold(poolLock);
    helpersSearching = searchThreadCount - 1;
    searchRound++;
  }
  helpersWake.notify_all();
}

void stopHelpers() {
  if (searchThreadCount < 2) return;
  stopSearch = true;
  std::unique_lock<std::mutex> hold(poolLock);
  helpersDone.wait(hold, [] { return helpersSearching == 0; });
}

void resizePawnHashes() {
  mainThread();
  for (int i = 0; i < searchThreadCount; i++) resizePawnHash(searchThreads[i]->eval);
}

void clearHashTables() {
  clearTransTable();
  mainThread();
  for (int i = 0; i < searchThreadCount; i++) clearPawnHash(searchThreads[i]->eval);
}

void clearSearchTables() {
  mainThread();
  for (int i = 0; i < searchThreadCount; i++) clearThreadTables(*searchThreads[i]);
}

void shutdownSearchThreads() { setSearchThreads(1); }
