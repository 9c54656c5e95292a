#include "datagen/generate.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>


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

// A worker: plays games index, index + step, ... and sends each as its lines
// followed by an empty line, until the parent stops reading.
[[noreturn]] static void runWorker(int fd, int index, int step, const std::vector<std::string>& openings,
                                   const SelfPlayOptions& play) {
  signal(SIGINT, SIG_IGN);
  signal(SIGTERM, SIG_DFL);
  signal(SIGPIPE, SIG_IGN);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  initSelfPlay();
  std::vector<std::string> lines;
  for (uint64_t game = (uint64_t)index;; game += (uint64_t)step) {
    lines.clear();
    playSelfPlayGame(openings, play, game, lines);
    std::string block;
    for (const std::string& line : lines) block += line + "\n";
    block += "\n";
    if (!writeAll(fd, block)) _exit(0);
  }
}

// Reads one game's block from in: its lines up to the empty line. False when
// the worker's pipe ended or the read was interrupted.
static bool readBlock(FILE* in, std::vector<std::string>& lines) {
  lines.clear();
  char* buffer = nullptr;
  size_t capacity = 0;
  bool complete = false;
  for (;;) {
    const ssize_t n = getline(&buffer, &capacity, in);
    if (n <= 0) break;
    if (n == 1 && buffer[0] == '\n') {
      complete = true;
      break;
    }
    lines.emplace_back(buffer, (size_t)n);
  }
  free(buffer);
  return complete;
}

static void stopWorkers(std::vector<pid_t>& workers, std::vector<FILE*>& pipes) {
  for (pid_t pid : workers) kill(pid, SIGKILL);
  for (FILE* f : pipes) fclose(f);
  for (pid_t pid : workers) waitpid(pid, nullptr, 0);
  workers.clear();
  pipes.clear();
}

static double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int generateData(const DatagenOptions& options, std::ostream& err) {
  std::vector<std::string> openings;
  std::string error;
  if (!readOpenings(options.openings, openings, error)) {
    err << "kalvo-datagen: " << error << "\n";
    return 1;
  }
  FILE* out = fopen(options.out.c_str(), "wb");
  if (!out) {
    err << "kalvo-datagen: cannot write " << options.out << ": " << strerror(errno) << "\n";
    return 1;
  }

  std::vector<pid_t> workers;
  std::vector<FILE*> pipes;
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
      for (FILE* f : pipes) fclose(f);
      fclose(out);
      runWorker(fds[1], w, options.threads, openings, options.play);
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
    pipes.push_back(fdopen(fds[0], "r"));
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
  std::vector<std::string> lines;
  char progress[200];
  auto report = [&](double seconds) {
    const double rate = seconds > 0 ? written / seconds : 0;
    const double left = rate > 0 ? (options.positions - written) / rate : 0;
    snprintf(progress, sizeof progress, "games %llu, positions %ld, %.0f positions/s, %.0f s left",
             (unsigned long long)games, written, rate, left);
    err << progress << "\n";
    err.flush();
  };
  while (written < options.positions) {
    if (interrupted) {
      code = 130;
      break;
    }
    FILE* in = pipes[games % (uint64_t)options.threads];
    if (!readBlock(in, lines)) {
      if (interrupted) {
        code = 130;
        break;
      }
      err << "kalvo-datagen: worker " << games % (uint64_t)options.threads << " stopped unexpectedly\n";
      code = 1;
      break;
    }
    games++;
    for (const std::string& line : lines) {
      if (written >= options.positions) break;
      fputs(line.c_str(), out);
      written++;
    }
    // Each game's lines go out whole, so that an interruption leaves whole lines.
    if (fflush(out) != 0 || ferror(out)) {
      err << "kalvo-datagen: error writing " << options.out << ": " << strerror(errno) << "\n";
      code = 1;
      break;
    }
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
  if (code == 130) err << "kalvo-datagen: interrupted; " << written << " whole positions written\n";
  return code;
}
