#include "search/thread.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "eval/pawnhash.h"
#include "search/limits.h"
#include "search/ordering.h"
#include "search/pool.h"
#include "search/transtable.h"

SearchPool searchPool;

// A helper's life: one search per round from the round after roundSeen.
static void helperLoop(int id, uint64_t roundSeen) {
  for (;;) {
    {
      std::unique_lock<std::mutex> hold(searchPool.lock);
      searchPool.helpersWake.wait(hold, [&] { return searchPool.round != roundSeen || searchPool.helpersClosing; });
      if (searchPool.helpersClosing) return;
      roundSeen = searchPool.round;
    }
    searchPool.helperSearch(*searchPool.threads[id]);
    std::lock_guard<std::mutex> hold(searchPool.lock);
    if (--searchPool.helpersSearching == 0) searchPool.helpersDone.notify_all();
  }
}

static SearchThread* newSearchThread(int id) {
  SearchThread* t = new SearchThread();
  t->id = id;
  resetRoot(t->root);
  initEvalState(t->eval, t->board);
  resizePawnHash(t->eval);
  return t;
}

// Ends and joins every helper thread; their records stay.
static void joinHelpers() {
  {
    std::lock_guard<std::mutex> hold(searchPool.lock);
    searchPool.helpersClosing = true;
  }
  searchPool.helpersWake.notify_all();
  for (int i = 1; i < maxSearchThreads; i++)
    if (searchPool.helperThreads[i]) {
      searchPool.helperThreads[i]->join();
      delete searchPool.helperThreads[i];
      searchPool.helperThreads[i] = nullptr;
    }
  std::lock_guard<std::mutex> hold(searchPool.lock);
  searchPool.helpersClosing = false;
}

void setSearchThreads(int count) {
  if (count < 1) count = 1;
  if (count > maxSearchThreads) count = maxSearchThreads;
  if (count == searchPool.threadCount) return;
  joinHelpers();
  for (int i = count; i < searchPool.threadCount; i++) {
    releasePawnHash(searchPool.threads[i]->eval);
    delete searchPool.threads[i];
    searchPool.threads[i] = nullptr;
  }
  for (int i = searchPool.threadCount; i < count; i++) searchPool.threads[i] = newSearchThread(i);
  searchPool.threadCount = count;
  // A new helper waits for the next round, not one that has passed.
  uint64_t round;
  {
    std::lock_guard<std::mutex> hold(searchPool.lock);
    round = searchPool.round;
  }
  for (int i = 1; i < count; i++) searchPool.helperThreads[i] = new std::thread(helperLoop, i, round);
}

// The thread records exist from their first use on: the default number of
// threads until the Threads option asks for another.
static void makeFirstThread() {
  if (searchPool.threadCount == 0) setSearchThreads(defaultSearchThreads);
}

SearchThread& mainThread() {
  makeFirstThread();
  return *searchPool.threads[0];
}

uint64_t searchNodes() {
  uint64_t nodes = mainThread().board.nodeCount;
  for (int i = 1; i < searchPool.threadCount; i++) nodes += searchPool.threads[i]->nodesSoFar.load(std::memory_order_relaxed);
  return nodes;
}

int searchSelDepth() {
  int deepest = mainThread().selDepth;
  for (int i = 1; i < searchPool.threadCount; i++) {
    const int d = searchPool.threads[i]->selDepthSoFar.load(std::memory_order_relaxed);
    if (d > deepest) deepest = d;
  }
  return deepest;
}

void startHelpers(void (*helperSearch)(SearchThread& helper)) {
  {
    std::lock_guard<std::mutex> hold(searchPool.lock);
    searchPool.helperSearch = helperSearch;
    searchPool.helpersSearching = searchPool.threadCount - 1;
    searchPool.round++;
  }
  searchPool.helpersWake.notify_all();
}

void stopHelpers() {
  if (searchPool.threadCount < 2) return;
  searchPool.stop = true;
  std::unique_lock<std::mutex> hold(searchPool.lock);
  searchPool.helpersDone.wait(hold, [] { return searchPool.helpersSearching == 0; });
}

void resizePawnHashes() {
  makeFirstThread();
  for (int i = 0; i < searchPool.threadCount; i++) resizePawnHash(searchPool.threads[i]->eval);
}

void clearHashTables() {
  clearTransTable();
  makeFirstThread();
  for (int i = 0; i < searchPool.threadCount; i++) clearPawnHash(searchPool.threads[i]->eval);
}

void clearSearchTables() {
  makeFirstThread();
  for (int i = 0; i < searchPool.threadCount; i++) clearThreadTables(*searchPool.threads[i]);
}

void shutdownSearchThreads() { setSearchThreads(1); }
