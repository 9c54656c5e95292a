#include "shell/input.h"

#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "search/limits.h"
#include "search/pool.h"

// Longest input line kept; the rest of a longer line is dropped.
static const size_t maxInputLine = 65536;

// Made once and never destroyed: the reader thread may still be blocked in a
// read when the engine exits.
static std::mutex& queueLock = *new std::mutex;
static std::condition_variable& queueChanged = *new std::condition_variable;
static std::deque<std::string>& queuedLines = *new std::deque<std::string>;
static bool ended = false;
// Lines queued since the last sortQueuedLines: what waitForNewInput waits for.
static bool unseenLines = false;

bool readInputLine(std::string& line) {
  static char buffer[4096];
  static size_t start = 0, end = 0;
  line.clear();
  for (;;) {
    if (start == end) {
      ssize_t n = read(0, buffer, sizeof buffer);
      if (n <= 0) return !line.empty();
      start = 0;
      end = (size_t)n;
    }
    char* newline = (char*)memchr(buffer + start, '\n', end - start);
    size_t stop = newline ? (size_t)(newline - buffer) : end;
    size_t room = maxInputLine - line.size();
    size_t take = stop - start < room ? stop - start : room;
    line.append(buffer + start, take);
    start = newline ? stop + 1 : end;
    if (newline) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return true;
    }
  }
}

void queueInputLine(const std::string& line) {
  {
    std::lock_guard<std::mutex> hold(queueLock);
    queuedLines.push_back(line);
    unseenLines = true;
  }
  searchPool.inputWaiting.store(true, std::memory_order_relaxed);
  queueChanged.notify_all();
}

void closeInput() {
  {
    std::lock_guard<std::mutex> hold(queueLock);
    ended = true;
    unseenLines = true;
  }
  searchPool.inputWaiting.store(true, std::memory_order_relaxed);
  queueChanged.notify_all();
}

void resetInput() {
  std::lock_guard<std::mutex> hold(queueLock);
  queuedLines.clear();
  ended = false;
  unseenLines = false;
  searchPool.inputWaiting.store(false, std::memory_order_relaxed);
}

// The reader: whole lines only, so a half line is never taken for a command.
static void readAllInput() {
  std::string line;
  while (readInputLine(line)) queueInputLine(line);
  closeInput();
}

void startInputReader() { std::thread(readAllInput).detach(); }

bool nextInputLine(std::string& line) {
  std::unique_lock<std::mutex> hold(queueLock);
  queueChanged.wait(hold, [] { return !queuedLines.empty() || ended; });
  if (queuedLines.empty()) return false;
  line = std::move(queuedLines.front());
  queuedLines.pop_front();
  return true;
}

void waitForNewInput() {
  std::unique_lock<std::mutex> hold(queueLock);
  queueChanged.wait(hold, [] { return unseenLines || ended; });
}

bool inputClosed() {
  std::lock_guard<std::mutex> hold(queueLock);
  return ended;
}

void sortQueuedLines(LineVerdict (*judge)(const std::string& line, bool later)) {
  std::lock_guard<std::mutex> hold(queueLock);
  searchPool.inputWaiting.store(false, std::memory_order_relaxed);
  unseenLines = false;
  bool later = false;
  for (auto it = queuedLines.begin(); it != queuedLines.end();) {
    const LineVerdict v = judge(*it, later);
    if (v == takeLine || v == takeLineAndStop)
      it = queuedLines.erase(it);
    else
      ++it;
    if (v == leaveLineAndStop || v == takeLineAndStop) break;
    if (v == leaveLineForLater) later = true;
  }
}

void flagQueuedLines() {
  std::lock_guard<std::mutex> hold(queueLock);
  if (!queuedLines.empty() || ended) searchPool.inputWaiting.store(true, std::memory_order_relaxed);
}
