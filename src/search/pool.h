// What every thread of a search shares, in one record: the threads, the
// limits and the clock of the search in progress, the signals that end it,
// and the hand-over that starts and stops the helpers.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "search/limits.h"
#include "search/thread.h"
#include "search/timecontrol.h"

struct SearchPool {
  SearchThread* threads[maxSearchThreads] = {};   // [0] the main thread, then the helpers
  int threadCount = 0;
  SearchLimits limits;                    // of the search in progress or about to start
  TimeLimits time = {};                   // its time, set by timeBudget
  int64_t startMs = 0;                    // clock reading at its start
  std::atomic<bool> stop{false};          // it ends: set by the clock, the node limit or a command
  std::atomic<bool> inputWaiting{false};  // a line arrived that it has not looked at yet
  void (*pollInput)() = nullptr;          // looks at such lines; installed by the protocol layer

  // The helpers' threads and what they wait on; the lock and the conditions
  // are made once and never destroyed, since the program may end while
  // helpers wait.
  std::thread* helperThreads[maxSearchThreads] = {};
  std::mutex& lock = *new std::mutex;
  std::condition_variable& helpersWake = *new std::condition_variable;
  std::condition_variable& helpersDone = *new std::condition_variable;
  uint64_t round = 0;                     // raised by startHelpers: each helper searches once per round
  void (*helperSearch)(SearchThread& helper) = nullptr;   // what a helper runs in a round, set with it
  int helpersSearching = 0;               // helpers still in the search of this round
  bool helpersClosing = false;            // set while the helper threads are told to end
};

// The search's shared record.
extern SearchPool searchPool;
