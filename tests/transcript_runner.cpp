// Runs one transcript against the engine binary and compares its standard
// output line by line, byte for byte.
//
// A transcript is a text file of directives, one per line:
//   > TEXT     an input line sent to the engine (TEXT to the end of the line)
//   < TEXT     an exact output line; \r, \t and \\ are escapes, the line feed is implied
//   ~ REGEX    an output line matching REGEX as a whole (ECMAScript)
//   * REGEX    any number of output lines, each matching REGEX
//   ? N        N output lines, whatever they hold
//   % N TEXT   an input line made of TEXT repeated N times
//   @ NAME [AS TARGET]   copy fixture NAME into the engine's working folder
//              (TARGET may name folders inside it, which are made; names may
//              hold spaces)
//   ! exit N   the exit code expected (0 by default)
//   ! sigint   send SIGINT to the engine once its first output has arrived
//   ! sleep MS wait MS milliseconds before sending the next input line
//   ! timeout S   give up after S seconds (default 240)
//   # ...      a comment
// The engine runs in a fresh temporary folder. The transcript is a
// conversation: an input line is sent once the output expected before it has
// arrived (a '*' line is content with what has arrived so far), so that a
// command written after a search's "bestmove" reaches the engine after it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Expectation {
  char kind;          // '<' exact, '~' one regex line, '*' any number of regex lines, '?' any lines
  std::string text;   // exact text (escapes resolved) or the regex
  int sourceLine;
};

// One thing to send: input text, or a pause; gate is the number of
// expectations that must be met by the output before it is sent.
struct Step {
  bool pause;
  std::string text;
  int milliseconds;
  size_t gate;
};

enum MatchResult { matched, outputEndedEarly, lineDiffers };

// Matches the first count expectations against the lines in order; a is left
// at the first line not consumed and failedAt at the failing expectation.
MatchResult matchLines(const std::vector<Expectation>& expected, size_t count,
                       const std::vector<std::string>& actual, size_t& a, int& failedAt) {
  a = 0;
  failedAt = -1;
  for (size_t e = 0; e < count; e++) {
    const Expectation& x = expected[e];
    if (x.kind == '?') {
      size_t skip = (size_t)atoi(x.text.c_str());
      if (a + skip > actual.size()) {
        failedAt = (int)e;
        return outputEndedEarly;
      }
      a += skip;
      continue;
    }
    if (x.kind == '*') {
      std::regex re(x.text);
      while (a < actual.size() && std::regex_match(actual[a], re)) {
        // Leave the line for the next expectation when it matches that one exactly.
        if (e + 1 < expected.size() && expected[e + 1].kind == '<' && expected[e + 1].text == actual[a]) break;
        a++;
      }
      continue;
    }
    if (a >= actual.size()) {
      failedAt = (int)e;
      return outputEndedEarly;
    }
    bool ok = x.kind == '<' ? actual[a] == x.text : std::regex_match(actual[a], std::regex(x.text));
    if (!ok) {
      failedAt = (int)e;
      return lineDiffers;
    }
    a++;
  }
  return matched;
}

// The complete lines of the output; unterminated tells whether a partial
// line follows them.
std::vector<std::string> splitLines(const std::string& output, bool* unterminated) {
  std::vector<std::string> lines;
  size_t start = 0;
  if (unterminated) *unterminated = false;
  while (start < output.size()) {
    size_t nl = output.find('\n', start);
    if (nl == std::string::npos) {
      if (unterminated) {
        lines.push_back(output.substr(start));
        *unterminated = true;
      }
      break;
    }
    lines.push_back(output.substr(start, nl - start));
    start = nl + 1;
  }
  return lines;
}

std::string unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); i++) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      char c = s[++i];
      out += c == 'r' ? '\r' : c == 't' ? '\t' : c == 'n' ? '\n' : c;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string visible(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if ((unsigned char)c < 32) {
      char buf[8];
      snprintf(buf, sizeof buf, "\\x%02x", (unsigned char)c);
      out += buf;
    } else out += c;
  }
  return out;
}

// Makes the folders of a path below base ("a b/c/file" makes "a b" and "a b/c").
void makeFolders(const std::string& base, const std::string& path) {
  for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
    mkdir((base + "/" + path.substr(0, slash)).c_str(), 0755);
}

bool copyFile(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  if (!in) return false;
  std::ofstream out(to, std::ios::binary);
  out << in.rdbuf();
  return (bool)out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: transcript-runner ENGINE TRANSCRIPT [FIXTURE_DIR]\n";
    return 2;
  }
  const std::string engine = argv[1], transcriptPath = argv[2];
  const std::string fixtureDir = argc > 3 ? argv[3] : ".";
  std::ifstream file(transcriptPath);
  if (!file) {
    std::cerr << "cannot read " << transcriptPath << "\n";
    return 2;
  }

  std::vector<Step> steps;
  std::vector<Expectation> expected;
  std::vector<std::pair<std::string, std::string>> fixtures;
  int expectedExit = 0, timeoutSeconds = 240;
  bool sendInterrupt = false;
  std::string line;
  int lineNumber = 0;
  while (std::getline(file, line)) {
    lineNumber++;
    if (line.empty() || line[0] == '#') continue;
    const char kind = line[0];
    const std::string rest = line.size() > 2 ? line.substr(2) : std::string();
    if (kind == '>') steps.push_back({false, rest + "\n", 0, expected.size()});
    else if (kind == '<') expected.push_back({'<', unescape(rest), lineNumber});
    else if (kind == '~' || kind == '*' || kind == '?') expected.push_back({kind, rest, lineNumber});
    else if (kind == '%') {
      size_t space = rest.find(' ');
      int count = atoi(rest.c_str());
      std::string unit = space == std::string::npos ? std::string() : rest.substr(space + 1);
      std::string text;
      for (int i = 0; i < count; i++) text += unit;
      steps.push_back({false, text + "\n", 0, expected.size()});
    }
    else if (kind == '@') {
      size_t as = rest.find(" as ");
      fixtures.push_back(as == std::string::npos ? std::make_pair(rest, rest)
                                                 : std::make_pair(rest.substr(0, as), rest.substr(as + 4)));
    } else if (kind == '!') {
      if (rest.rfind("exit ", 0) == 0) expectedExit = atoi(rest.c_str() + 5);
      if (rest.rfind("timeout ", 0) == 0) timeoutSeconds = atoi(rest.c_str() + 8);
      if (rest == "sigint") sendInterrupt = true;
      if (rest.rfind("sleep ", 0) == 0) steps.push_back({true, "", atoi(rest.c_str() + 6), expected.size()});
    } else {
      std::cerr << transcriptPath << ":" << lineNumber << ": unknown directive\n";
      return 2;
    }
  }

  const char* tmp = getenv("TMPDIR");
  std::string dirTemplate = std::string(tmp && *tmp ? tmp : P_tmpdir) + "/kalvo-transcript-XXXXXX";
  if (!mkdtemp(&dirTemplate[0])) {
    perror("mkdtemp");
    return 2;
  }
  const std::string workDir = dirTemplate;
  for (auto& f : fixtures) {
    makeFolders(workDir, f.second);
    if (!copyFile(fixtureDir + "/" + f.first, workDir + "/" + f.second)) {
      std::cerr << "cannot copy fixture " << f.first << "\n";
      return 2;
    }
  }

  int toChild[2], fromChild[2];
  if (pipe(toChild) || pipe(fromChild)) return 2;
  signal(SIGPIPE, SIG_IGN);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(toChild[0], 0);
    dup2(fromChild[1], 1);
    close(toChild[0]); close(toChild[1]); close(fromChild[0]); close(fromChild[1]);
    if (chdir(workDir.c_str()) != 0) _exit(126);
    execl(engine.c_str(), engine.c_str(), (char*)nullptr);
    _exit(127);
  }
  close(toChild[0]);
  close(fromChild[1]);
  fcntl(toChild[1], F_SETFL, O_NONBLOCK);

  std::string output;
  std::string pending;   // input of the current step not yet written
  size_t written = 0, nextStep = 0;
  bool inputOpen = true;
  std::chrono::steady_clock::time_point pauseUntil{};
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  bool timedOut = false;
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    // The next step goes when the current one is written, any pause is over,
    // and the output expected before it has arrived (or can no longer).
    while (written == pending.size() && nextStep < steps.size() && now >= pauseUntil) {
      const Step& step = steps[nextStep];
      size_t a = 0;
      int failed = -1;
      if (matchLines(expected, step.gate, splitLines(output, nullptr), a, failed) == outputEndedEarly) break;
      nextStep++;
      if (step.pause) {
        pauseUntil = now + std::chrono::milliseconds(step.milliseconds);
      } else {
        pending = step.text;
        written = 0;
      }
    }
    if (inputOpen && written == pending.size() && nextStep == steps.size() && now >= pauseUntil) {
      close(toChild[1]);
      inputOpen = false;
    }
    struct pollfd fds[2];
    int n = 0;
    fds[n++] = {fromChild[0], POLLIN, 0};
    if (inputOpen && written < pending.size()) fds[n++] = {toChild[1], POLLOUT, 0};
    int r = poll(fds, n, 10);
    if (std::chrono::steady_clock::now() > deadline) {
      timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    if (r < 0 && errno == EINTR) continue;
    if (n > 1 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t w = write(toChild[1], pending.data() + written, pending.size() - written);
      if (w > 0) {
        written += (size_t)w;
      } else if (w < 0 && errno != EAGAIN) {
        // The engine stopped reading: nothing more can be sent.
        written = pending.size();
        nextStep = steps.size();
      }
    }
    if (fds[0].revents & (POLLIN | POLLHUP)) {
      char buf[65536];
      ssize_t got = read(fromChild[0], buf, sizeof buf);
      if (got <= 0) break;
      output.append(buf, (size_t)got);
      if (sendInterrupt) {
        kill(pid, SIGINT);
        sendInterrupt = false;
      }
    }
  }
  if (inputOpen) close(toChild[1]);
  close(fromChild[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  std::string rm = "rm -rf '" + workDir + "'";
  if (system(rm.c_str()) != 0) {}

  bool unterminated = false;
  const std::vector<std::string> actual = splitLines(output, &unterminated);

  // Match expectations against the actual lines in order.
  size_t a = 0;
  int failedAt = -1;
  std::string reason;
  const MatchResult result = matchLines(expected, expected.size(), actual, a, failedAt);
  if (result == outputEndedEarly) reason = "output ended early";
  if (result == lineDiffers) reason = "line differs";
  if (failedAt < 0 && a < actual.size()) reason = "extra output";
  if (failedAt < 0 && unterminated) reason = "last line has no line feed";
  int exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (timedOut) reason = "timed out after " + std::to_string(timeoutSeconds) + " s";
  else if (reason.empty() && exitCode != expectedExit)
    reason = "exit code " + std::to_string(exitCode) + ", expected " + std::to_string(expectedExit);

  if (reason.empty()) {
    std::cout << "transcript " << transcriptPath << ": " << actual.size() << " lines match\n";
    return 0;
  }
  std::cout << "transcript " << transcriptPath << " FAILED: " << reason << "\n";
  if (failedAt >= 0)
    std::cout << "at expectation from line " << expected[failedAt].sourceLine << ", output line " << a + 1 << "\n";
  std::cout << "--- expected\n";
  for (size_t e = 0; e < expected.size(); e++)
    std::cout << ((int)e == failedAt ? "!! " : "   ") << expected[e].kind << " " << visible(expected[e].text) << "\n";
  std::cout << "--- actual\n";
  for (size_t i = 0; i < actual.size(); i++)
    std::cout << (i == a && failedAt >= 0 ? "!! " : "   ") << visible(actual[i]) << "\n";
  return 1;
}
