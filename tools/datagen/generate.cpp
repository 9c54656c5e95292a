#include "datagen/generate.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "datagen/datafile.h"
#include "datagen/packed.h"

const char* const defaultOpeningsPath = "tests/data/openings-dev.epd";

// Bytes a pipe from a worker may hold, so that a worker whose turn has not
// come goes on playing.
static const int pipeBytes = 1 << 20;
// Seconds between two progress lines.
static const int progressSeconds = 5;

// Set by SIGINT and SIGTERM: the parent stops after the game it is writing.
static volatile sig_atomic_t interrupted = 0;

static void onInterrupt(int) { interrupted = 1; }

// Writes all of text to fd; false when the reader is gone.
static bool writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += (size_t)n;
  }
  return true;
}

// Reads size bytes from fd into to; false when the pipe ended first or the
// read was interrupted by SIGINT or SIGTERM.
static bool readAll(int fd, void* to, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = read(fd, (char*)to + done, size - done);
    if (n < 0 && errno == EINTR && !interrupted) continue;
    if (n <= 0) return false;
    done += (size_t)n;
  }
  return true;
}

// A worker: plays games index, index + step, ... and sends each as the
// number of its records (uint32) followed by the records, until the parent
// stops reading.
[[noreturn]] static void runWorker(int fd, int index, int step, const std::vector<std::string>& openings,
                                   const SelfPlayOptions& play) {
  signal(SIGINT, SIG_IGN);
  signal(SIGTERM, SIG_DFL);
  signal(SIGPIPE, SIG_IGN);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  initSelfPlay();
  std::vector<PackedPosition> records;
  for (uint64_t game = (uint64_t)index;; game += (uint64_t)step) {
    records.clear();
    playSelfPlayGame(openings, play, game, records);
    const uint32_t n = (uint32_t)records.size();
    std::string block((const char*)&n, sizeof n);
    block.append((const char*)records.data(), records.size() * sizeof(PackedPosition));
    if (!writeAll(fd, block)) _exit(0);
  }
}

// Reads one game's records from a worker's pipe; false when the pipe ended
// or the read was interrupted.
static bool readGame(int fd, std::vector<PackedPosition>& records) {
  uint32_t n = 0;
  if (!readAll(fd, &n, sizeof n)) return false;
  records.resize(n);
  return readAll(fd, records.data(), n * sizeof(PackedPosition));
}

// The bytes that records[0 .. n) add to the file.
static std::string fileBytesOf(const DatagenOptions& options, const std::vector<PackedPosition>& records, size_t n) {
  if (!options.text) return std::string((const char*)records.data(), n * sizeof(PackedPosition));
  std::string text;
  for (size_t i = 0; i < n; i++) text += packedLine(records[i], options.scores) + "\n";
  return text;
}

static void stopWorkers(std::vector<pid_t>& workers, std::vector<int>& pipes) {
  for (pid_t pid : workers) kill(pid, SIGKILL);
  for (int fd : pipes) close(fd);
  for (pid_t pid : workers) waitpid(pid, nullptr, 0);
  workers.clear();
  pipes.clear();
}

static double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

uint64_t continuedSeed(uint64_t seed, long count) {
  if (count == 0) return seed;
  // The finaliser of splitmix64 over the seed and the count.
  uint64_t z = seed + (uint64_t)count * 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return (z ^ (z >> 31)) >> 1;
}

int generateData(const DatagenOptions& options, std::ostream& err) {
  std::vector<std::string> openings;
  std::string error;
  if (!readOpenings(options.openings, openings, error)) {
    err << "kalvo-datagen: " << error << "\n";
    return 1;
  }
  long held = 0;
  if (!trimDataFile(options.out, options.text, held, error)) {
    err << "kalvo-datagen: " << error << "\n";
    return 1;
  }
  if (held >= options.positions) {
    err << "kalvo-datagen: " << options.out << " already holds " << held << " positions\n";
    return 0;
  }
  SelfPlayOptions play = options.play;
  play.seed = continuedSeed(options.play.seed, held);
  if (held > 0)
    err << "kalvo-datagen: " << options.out << " holds " << held << " positions; going on with the games of seed "
        << play.seed << "\n";
  FILE* out = fopen(options.out.c_str(), "ab");
  if (!out) {
    err << "kalvo-datagen: cannot write " << options.out << ": " << strerror(errno) << "\n";
    return 1;
  }

  std::vector<pid_t> workers;
  std::vector<int> pipes;
  err.flush();
  fflush(nullptr);
  for (int w = 0; w < options.threads; w++) {
    int fds[2];
    if (pipe(fds) != 0) {
      err << "kalvo-datagen: cannot start worker " << w << ": " << strerror(errno) << "\n";
      stopWorkers(workers, pipes);
      fclose(out);
      return 1;
    }
    fcntl(fds[1], F_SETPIPE_SZ, pipeBytes);
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      for (int fd : pipes) close(fd);
      fclose(out);
      runWorker(fds[1], w, options.threads, openings, play);
    }
    close(fds[1]);
    if (pid < 0) {
      close(fds[0]);
      err << "kalvo-datagen: cannot start worker " << w << ": " << strerror(errno) << "\n";
      stopWorkers(workers, pipes);
      fclose(out);
      return 1;
    }
    workers.push_back(pid);
    pipes.push_back(fds[0]);
  }

  struct sigaction action = {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  struct sigaction oldInt, oldTerm;
  sigaction(SIGINT, &action, &oldInt);
  sigaction(SIGTERM, &action, &oldTerm);

  const auto start = std::chrono::steady_clock::now();
  double lastReport = 0;
  long written = 0;
  uint64_t games = 0;
  int code = 0;
  std::vector<PackedPosition> records;
  char progress[200];
  auto report = [&](double seconds) {
    const double rate = seconds > 0 ? written / seconds : 0;
    const double left = rate > 0 ? (options.positions - held - written) / rate : 0;
    snprintf(progress, sizeof progress, "games %llu, positions %ld, %.0f positions/s, %.0f s left",
             (unsigned long long)games, held + written, rate, left);
    err << progress << "\n";
    err.flush();
  };
  while (held + written < options.positions) {
    if (interrupted) {
      code = 130;
      break;
    }
    const int worker = (int)(games % (uint64_t)options.threads);
    if (!readGame(pipes[worker], records)) {
      if (interrupted) {
        code = 130;
        break;
      }
      err << "kalvo-datagen: worker " << worker << " stopped unexpectedly\n";
      code = 1;
      break;
    }
    games++;
    const size_t n = std::min(records.size(), (size_t)(options.positions - held - written));
    const std::string bytes = fileBytesOf(options, records, n);
    // Each game's positions go out whole, so that an interruption leaves
    // whole positions.
    if (fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || fflush(out) != 0) {
      err << "kalvo-datagen: error writing " << options.out << ": " << strerror(errno) << "\n";
      code = 1;
      break;
    }
    written += (long)n;
    const double seconds = secondsSince(start);
    if (seconds - lastReport >= progressSeconds) {
      report(seconds);
      lastReport = seconds;
    }
  }
  stopWorkers(workers, pipes);
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGTERM, &oldTerm, nullptr);
  if (fclose(out) != 0 && code == 0) {
    err << "kalvo-datagen: error writing " << options.out << ": " << strerror(errno) << "\n";
    code = 1;
  }
  report(secondsSince(start));
  if (code == 130)
    err << "kalvo-datagen: interrupted; " << options.out << " holds " << held + written
        << " whole positions, and the same command goes on from there\n";
  return code;
}
