/*
 * Writes, parses and compares the description of a run through one table, runFields, whose rows
 * pair a key with a getter and a setter. runInfoText walks the table to write, parseRunInfo looks
 * each line's key up in it, and runInfoDifference compares the rows flagged as settings, so a new
 * row takes part in all three. writeRunInfo and readRunInfo put the file handling around the text
 * functions.
 */
#include "datagen/runinfo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "board/numbers.h"
#include "eval/network.h"

// The first line of every run info file: its format's name and version.
static const char* const runInfoHeading = "kalvo-datagen run 1";

// One line of the file: "key value". Its value is read and written through
// two functions, and settings are what a run that goes on must share with
// the run that made the file.
struct RunField {
  const char* key;
  std::string (*get)(const RunInfo&);
  bool (*set)(RunInfo&, const std::string&);
  bool setting;
};

// Reads a whole number field.
template <typename T>
static bool setNumber(T& target, const std::string& text) {
  int64_t n = 0;
  // A negative number is refused like text that does not parse, and target then keeps its old
  // value.
  if (!parseInteger(text, n) || n < 0) return false;
  // For a bool target the cast makes 0 false and other numbers true, which matches the 0 or 1 that
  // std::to_string writes for a bool.
  target = (T)n;
  return true;
}

// The lambdas capture nothing, so they convert to the plain function pointers of RunField. A text
// field takes any value, the empty one included.
#define TEXT_FIELD(key, member, setting)                                                 \
  {key, [](const RunInfo& i) { return i.member; },                                      \
   [](RunInfo& i, const std::string& v) {                                               \
     i.member = v;                                                                      \
     return true;                                                                       \
   },                                                                                   \
   setting}
// setNumber deduces its type from the member, so one macro serves the int, long, uint64_t and bool
// fields.
#define NUMBER_FIELD(key, member, setting)                                               \
  {key, [](const RunInfo& i) { return std::to_string(i.member); },                      \
   [](RunInfo& i, const std::string& v) { return setNumber(i.member, v); }, setting}

// Every line, in the file's order: what made it, then how far it has come.
static const RunField runFields[] = {
    TEXT_FIELD("commit", commit, false),
    TEXT_FIELD("network", network, true),
    TEXT_FIELD("openings", openings, true),
    NUMBER_FIELD("nodes", play.nodes, true),
    NUMBER_FIELD("soft-nodes", play.softNodes, true),
    NUMBER_FIELD("seed", play.seed, true),
    NUMBER_FIELD("random-plies-min", play.minRandomPlies, true),
    NUMBER_FIELD("random-plies-max", play.maxRandomPlies, true),
    NUMBER_FIELD("start-margin", play.startMargin, true),
    NUMBER_FIELD("skip", play.skipPlies, true),
    NUMBER_FIELD("win-score", play.adjudication.winScore, true),
    NUMBER_FIELD("win-plies", play.adjudication.winPlies, true),
    NUMBER_FIELD("draw-from-ply", play.adjudication.drawFromPly, true),
    NUMBER_FIELD("draw-score", play.adjudication.drawScore, true),
    NUMBER_FIELD("draw-plies", play.adjudication.drawPlies, true),
    NUMBER_FIELD("shard-index", shardIndex, true),
    NUMBER_FIELD("shard-count", shardCount, true),
    NUMBER_FIELD("text", text, true),
    NUMBER_FIELD("scores", scores, true),
    NUMBER_FIELD("run-games", runGames, false),
    NUMBER_FIELD("games-done", gamesDone, false),
    NUMBER_FIELD("partial-positions", partialPositions, false),
    NUMBER_FIELD("positions", positions, false),
};
#undef TEXT_FIELD
#undef NUMBER_FIELD

std::string runInfoPath(const std::string& path) { return path + ".info"; }

std::string networkIdentity() {
  // The sum is taken over the serialised network, so different weights under the same source name
  // normally give a different identity.
  const std::string bytes = serialiseNetwork(activeNetwork);
  const uint32_t sum = networkChecksum((const unsigned char*)bytes.data(), bytes.size());
  char hex[16];
  snprintf(hex, sizeof hex, "%08x", sum);
  return networkSource + " fnv1a " + hex;
}

std::string runInfoText(const RunInfo& info) {
  std::string text = std::string(runInfoHeading) + "\n";
  // An empty value still leaves the space after its key, and parseRunInfo reads that back as "".
  for (const RunField& f : runFields) text += std::string(f.key) + " " + f.get(info) + "\n";
  return text;
}

bool parseRunInfo(const std::string& text, RunInfo& info, std::string& error) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != runInfoHeading) {
    error = "its first line is not \"" + std::string(runInfoHeading) + "\"";
    return false;
  }
  while (std::getline(in, line)) {
    // Only the first space splits the line, so a value may hold spaces itself: "network a.bin
    // fnv1a 0000beef" gives the value "a.bin fnv1a 0000beef". Without a space the whole line is
    // the key and the value is empty, which a text field accepts.
    const size_t space = line.find(' ');
    const std::string key = line.substr(0, space), value = space == std::string::npos ? "" : line.substr(space + 1);
    bool known = false;
    for (const RunField& f : runFields)
      if (key == f.key) {
        known = true;
        // Fields are stored as their lines are met: a repeated key leaves its last value, and
        // after a failure info keeps what was set before it.
        if (!f.set(info, value)) {
          error = "bad value for " + key + ": \"" + value + "\"";
          return false;
        }
      }
    if (!known && !key.empty()) {
      error = "unknown line \"" + line + "\"";
      return false;
    }
  }
  // A key that does not appear is no error; its field keeps what info held on entry.
  return true;
}

std::string runInfoDifference(const RunInfo& a, const RunInfo& b) {
  for (const RunField& f : runFields)
    if (f.setting && f.get(a) != f.get(b)) return std::string(f.key) + " " + f.get(a) + " and " + f.get(b);
  return "";
}

bool writeRunInfo(const std::string& dataPath, const RunInfo& info, std::string& error) {
  const std::string path = runInfoPath(dataPath), temporary = path + ".new";
  FILE* out = fopen(temporary.c_str(), "w");
  const std::string text = runInfoText(info);
  bool good = out && fwrite(text.data(), 1, text.size(), out) == text.size();
  // fclose flushes the buffered text, so a full disk may only show here; the result must be known
  // before the rename replaces the previous file.
  if (out && fclose(out) != 0) good = false;
  if (good && rename(temporary.c_str(), path.c_str()) != 0) good = false;
  if (!good) {
    error = "cannot write " + path + ": " + strerror(errno);
    remove(temporary.c_str());
  }
  return good;
}

bool readRunInfo(const std::string& dataPath, RunInfo& info, bool& found, std::string& error) {
  const std::string path = runInfoPath(dataPath);
  std::ifstream in(path);
  found = (bool)in;
  if (!found) {
    // A data file without run info is a normal case: the call succeeds with found false and info
    // untouched, so callers must look at both results.
    if (errno == ENOENT) return true;
    error = "cannot read " + path + ": " + strerror(errno);
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  if (!parseRunInfo(text.str(), info, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}
