#include "datagen/generate.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/buildcommit.h"
#include "datagen/datafile.h"
#include "datagen/packed.h"
#include "datagen/runinfo.h"

// Bytes a pipe from a worker may hold, so that a worker whose turn has not
// come goes on playing.
static const int pipeBytes = 1 << 20;
// Seconds between two progress lines, and between two writes of the run info.
static const int progressSeconds = 5;
static const int runInfoSeconds = 1;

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

// The number within the whole run of the shard's game number game.
static uint64_t runGameNumber(const RunInfo& info, long game) {
  return (uint64_t)(info.shardIndex - 1) + (uint64_t)game * (uint64_t)info.shardCount;
}

// A worker: plays the shard's games first, first + step, ... and sends each
// as the number of its records (uint32) followed by the records, until the
// parent stops reading.
[[noreturn]] static void runWorker(int fd, long first, int step, const std::vector<std::string>& openings,
                                   const RunInfo& info) {
  signal(SIGINT, SIG_IGN);
  signal(SIGTERM, SIG_DFL);
  signal(SIGPIPE, SIG_IGN);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  initSelfPlay();
  std::vector<PackedPosition> records;
  for (long game = first;; game += step) {
    records.clear();
    playSelfPlayGame(openings, info.play, runGameNumber(info, game), records);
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

// The bytes that records[from .. to) add to the file.
static std::string fileBytesOf(const RunInfo& info, const std::vector<PackedPosition>& records, size_t from,
                               size_t to) {
  if (!info.text) return std::string((const char*)(records.data() + from), (to - from) * sizeof(PackedPosition));
  std::string text;
  for (size_t i = from; i < to; i++) text += packedLine(records[i], info.scores) + "\n";
  return text;
}

static double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A run in progress: what it plays from, the file's state, the output and the workers.
struct Run {
  std::vector<std::string> openings;
  RunInfo info;                 // the file as it stands
  long shardGames = 0;          // the shard's games, 0 for no bound
  long positions = 0;           // the positions asked for, 0 for no bound
  long firstGame = 0;           // the shard's game the workers start at
  FILE* out = nullptr;
  bool described = false;       // whether the file has a run info beside it: a regular file does, a pipe or device not
  std::vector<pid_t> workers;
  std::vector<int> pipes;
};

// The run info a run of options writes, before any game.
static RunInfo newRunInfo(const DatagenOptions& options) {
  RunInfo info;
  info.commit = buildCommit;
  info.network = networkIdentity();
  info.openings = options.openings;
  info.play = options.play;
  info.shardIndex = options.shardIndex;
  info.shardCount = options.shardCount;
  info.runGames = options.games;
  info.text = options.text;
  info.scores = options.scores;
  return info;
}

// The shard's games in a run of runGames (0 for no bound: 0).
static long gamesOfShard(const RunInfo& info) {
  if (info.runGames == 0) return 0;
  const long before = info.shardIndex - 1;
  return info.runGames > before ? (info.runGames - before + info.shardCount - 1) / info.shardCount : 0;
}

// Whether the run has nothing left to write.
static bool runDone(const Run& run) {
  if (run.positions > 0 && run.info.positions >= run.positions) return true;
  if (run.info.runGames > 0 && run.info.gamesDone >= run.shardGames) return true;
  return false;
}

// Reads the openings and the file an earlier run left, and makes the file
// the first positions its run info names, so that the run goes on after
// them; false with the reason in error.
static bool prepareRun(const DatagenOptions& options, Run& run, std::ostream& err, std::string& error) {
  if (!readOpenings(options.openings, run.openings, error)) return false;
  run.info = newRunInfo(options);
  run.positions = options.positions;
  run.shardGames = gamesOfShard(run.info);
  long held = 0;
  if (!trimDataFile(options.out, options.text, held, error)) return false;
  RunInfo earlier;
  bool found = false;
  if (!readRunInfo(options.out, earlier, found, error)) return false;
  if (!found) {
    if (held == 0) return true;
    error = options.out + " holds " + std::to_string(held) + " positions, and no " + runInfoPath(options.out) +
            " says what made them: name another --out";
    return false;
  }
  const std::string difference = runInfoDifference(earlier, run.info);
  if (!difference.empty()) {
    error = runInfoPath(options.out) + " and this run differ in " + difference + ": name another --out";
    return false;
  }
  if (held < earlier.positions) {
    error = options.out + " holds " + std::to_string(held) + " positions, fewer than the " +
            std::to_string(earlier.positions) + " its run info names";
    return false;
  }
  if (held > earlier.positions && !cutDataFile(options.out, options.text, earlier.positions, error)) return false;
  if (earlier.commit != run.info.commit)
    err << "kalvo-datagen: " << options.out << " was begun by the build of " << earlier.commit << ", this is "
        << run.info.commit << "\n";
  run.info.commit = earlier.commit;
  run.info.gamesDone = earlier.gamesDone;
  run.info.partialPositions = earlier.partialPositions;
  run.info.positions = earlier.positions;
  return true;
}

// Writes the run info beside a regular file; false with the reason in error.
static bool saveRunInfo(const std::string& path, const Run& run, std::string& error) {
  return !run.described || writeRunInfo(path, run.info, error);
}

static void stopWorkers(Run& run) {
  for (pid_t pid : run.workers) kill(pid, SIGKILL);
  for (int fd : run.pipes) close(fd);
  for (pid_t pid : run.workers) waitpid(pid, nullptr, 0);
  run.workers.clear();
  run.pipes.clear();
}

// Starts the workers at the shard's game the file goes on with; false with
// the reason in error (the workers started are stopped).
static bool startWorkers(const DatagenOptions& options, Run& run, std::string& error) {
  run.firstGame = run.info.gamesDone;
  fflush(nullptr);
  for (int w = 0; w < options.workers; w++) {
    int fds[2];
    if (pipe(fds) != 0) {
      error = "cannot start worker " + std::to_string(w) + ": " + strerror(errno);
      stopWorkers(run);
      return false;
    }
    fcntl(fds[1], F_SETPIPE_SZ, pipeBytes);
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      for (int fd : run.pipes) close(fd);
      fclose(run.out);
      runWorker(fds[1], run.firstGame + w, options.workers, run.openings, run.info);
    }
    close(fds[1]);
    if (pid < 0) {
      close(fds[0]);
      error = "cannot start worker " + std::to_string(w) + ": " + strerror(errno);
      stopWorkers(run);
      return false;
    }
    run.workers.push_back(pid);
    run.pipes.push_back(fds[0]);
  }
  return true;
}

// Appends the next game's positions (those the file does not hold yet, up
// to the count asked for) and moves the run info on; false with the reason
// in error.
static bool writeGame(const std::string& path, Run& run, const std::vector<PackedPosition>& records,
                      std::string& error) {
  RunInfo& info = run.info;
  const size_t from = std::min((size_t)info.partialPositions, records.size());
  size_t to = records.size();
  if (run.positions > 0) to = std::min(to, from + (size_t)(run.positions - info.positions));
  // A game's positions go out whole, so that an interruption leaves whole
  // positions.
  const std::string bytes = fileBytesOf(info, records, from, to);
  if (fwrite(bytes.data(), 1, bytes.size(), run.out) != bytes.size() || fflush(run.out) != 0) {
    error = "error writing " + path + ": " + strerror(errno);
    return false;
  }
  info.positions += (long)(to - from);
  if (to == records.size()) {
    info.gamesDone++;
    info.partialPositions = 0;
  } else {
    info.partialPositions = (long)to;
  }
  return true;
}

// The progress line: games and positions so far, the rate, the time left.
static void reportProgress(const Run& run, long startPositions, long startGames, double seconds, std::ostream& err) {
  const long written = run.info.positions - startPositions, played = run.info.gamesDone - startGames;
  const double rate = seconds > 0 ? written / seconds : 0;
  double left = 0;
  if (run.positions > 0 && rate > 0) left = (run.positions - run.info.positions) / rate;
  if (run.info.runGames > 0 && played > 0) {
    const double byGames = (run.shardGames - run.info.gamesDone) * seconds / played;
    left = run.positions > 0 ? std::min(left, byGames) : byGames;
  }
  char progress[200];
  snprintf(progress, sizeof progress, "games %ld, positions %ld, %.0f positions/s, %.0f s left", run.info.gamesDone,
           run.info.positions, rate, left);
  err << progress << "\n";
  err.flush();
}

// Reads the games from the workers in order and writes them until the run
// is done; the exit code (0, 1 or 130).
static int collectGames(const std::string& path, Run& run, std::ostream& err) {
  const auto start = std::chrono::steady_clock::now();
  const long startPositions = run.info.positions, startGames = run.info.gamesDone;
  double lastReport = 0, lastInfo = 0;
  std::vector<PackedPosition> records;
  std::string error;
  while (!runDone(run)) {
    if (interrupted) return 130;
    const long game = run.info.gamesDone;
    const int worker = (int)((game - run.firstGame) % (long)run.workers.size());
    if (!readGame(run.pipes[worker], records)) {
      if (interrupted) return 130;
      err << "kalvo-datagen: worker " << worker << " stopped unexpectedly\n";
      return 1;
    }
    if (!writeGame(path, run, records, error)) {
      err << "kalvo-datagen: " << error << "\n";
      return 1;
    }
    const double seconds = secondsSince(start);
    if (seconds - lastInfo >= runInfoSeconds) {
      if (!saveRunInfo(path, run, error)) {
        err << "kalvo-datagen: " << error << "\n";
        return 1;
      }
      lastInfo = seconds;
    }
    if (seconds - lastReport >= progressSeconds) {
      reportProgress(run, startPositions, startGames, seconds, err);
      lastReport = seconds;
    }
  }
  reportProgress(run, startPositions, startGames, secondsSince(start), err);
  return 0;
}

int generateData(const DatagenOptions& options, std::ostream& err) {
  Run run;
  std::string error;
  if (!prepareRun(options, run, err, error)) {
    err << "kalvo-datagen: " << error << "\n";
    return 1;
  }
  if (runDone(run)) {
    err << "kalvo-datagen: " << options.out << " already holds " << run.info.positions << " positions\n";
    return 0;
  }
  if (run.info.positions > 0)
    err << "kalvo-datagen: " << options.out << " holds " << run.info.positions << " positions; going on with game "
        << run.info.gamesDone << " of the shard\n";
  run.out = fopen(options.out.c_str(), "ab");
  if (!run.out) {
    err << "kalvo-datagen: cannot write " << options.out << ": " << strerror(errno) << "\n";
    return 1;
  }
  struct stat st;
  run.described = fstat(fileno(run.out), &st) == 0 && S_ISREG(st.st_mode);
  if (!saveRunInfo(options.out, run, error) || !startWorkers(options, run, error)) {
    err << "kalvo-datagen: " << error << "\n";
    fclose(run.out);
    return 1;
  }
  struct sigaction action = {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  struct sigaction oldInt, oldTerm;
  sigaction(SIGINT, &action, &oldInt);
  sigaction(SIGTERM, &action, &oldTerm);
  int code = collectGames(options.out, run, err);
  stopWorkers(run);
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGTERM, &oldTerm, nullptr);
  if (fclose(run.out) != 0 && code == 0) {
    err << "kalvo-datagen: error writing " << options.out << ": " << strerror(errno) << "\n";
    code = 1;
  }
  // The run info last, after every position it names is in the file.
  if (!saveRunInfo(options.out, run, error)) {
    err << "kalvo-datagen: " << error << "\n";
    if (code == 0) code = 1;
  }
  if (code == 130)
    err << "kalvo-datagen: interrupted; " << options.out << " holds " << run.info.positions
        << " whole positions, and the same command goes on from there\n";
  return code;
}
