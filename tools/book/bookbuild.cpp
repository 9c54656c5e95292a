#include "book/bookbuild.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "board/san.h"
#include "shell/book.h"
#include "shell/fen.h"
#include "shell/gamemove.h"
#include "shell/pgn.h"
#include "shell/shellstate.h"
#include "shell/tokens.h"

// A progress line goes to the error stream after every this many games.
static const long progressInterval = 10000;

// Reasons for leaving a game out, in the order the report lists them.
static const char* const skipReasons[] = {
    "not from the standard start position", "not standard chess", "no result", "no moves",
    "a move that cannot be played"};
const int skipFen = 0, skipVariant = 1, skipNoResult = 2, skipNoMoves = 3, skipBadMove = 4;
const int skipReasonCount = 5;

struct BuildTally {
  long gamesRead = 0;
  long skipped[skipReasonCount] = {0, 0, 0, 0, 0};
  long unreadableFiles = 0;
  std::vector<std::string> lines;   // book bytes of each kept game, in input order
};

// Whether a FEN tag describes the standard start position (the first four
// fields decide; the move counters do not matter).
static bool isStartFen(const std::string& fen) {
  std::vector<std::string> fields = splitTokens(fen);
  std::vector<std::string> start = splitTokens(startPositionFen);
  if (fields.size() < 4) return false;
  for (size_t i = 0; i < 4; i++)
    if (fields[i] != start[i]) return false;
  return true;
}

static bool isDecisiveOrDrawn(const std::string& result) {
  return result == "1-0" || result == "0-1" || result == "1/2-1/2";
}

// The reason to leave a game out before its moves are looked at, -1 for none.
static int skipBeforeMoves(const PgnGame& pgn, const BookOptions& options) {
  const std::string fen = pgnTag(pgn, "FEN");
  if (!fen.empty() && !isStartFen(fen)) return skipFen;
  const std::string variant = pgnTag(pgn, "Variant");
  if (!variant.empty() && variant != "Standard" && variant != "standard" && variant != "chess")
    return skipVariant;
  if (options.resultsOnly) {
    const std::string result = pgn.result.empty() || pgn.result == "*" ? pgnTag(pgn, "Result") : pgn.result;
    if (!isDecisiveOrDrawn(result)) return skipNoResult;
  }
  if (pgn.moves.empty()) return skipNoMoves;
  return -1;
}

// Plays the game's first plies from the start position and returns their
// book bytes; false (with the reason in err) when a move cannot be played.
static bool bookLineOfGame(const PgnGame& pgn, int maxPlies, const std::string& where,
                           long gameNumber, std::string& bytes, std::ostream& err) {
  setUpGamePosition(startPositionFen);
  game.moveHistory.clear();
  bytes.clear();
  const size_t plies = pgn.moves.size() < (size_t)maxPlies ? pgn.moves.size() : (size_t)maxPlies;
  for (size_t k = 0; k < plies; k++) {
    int status = sanFound;
    const Move move = moveFromSan(game.board, pgn.moves[k], status);
    if (move == 0) {
      err << where << ":" << pgn.moveLines[k] << ": game " << gameNumber << ": "
          << sanStatusText(status) << " \"" << pgn.moves[k] << "\" at ply " << k + 1
          << "; game skipped\n";
      return false;
    }
    bytes += (char)bookSquareCode(moveFrom(move));
    bytes += (char)bookSquareCode(moveTo(move));
    playGameMove(move);
  }
  return true;
}

// Reads every game of one stream into the tally.
static void readPgnStream(std::istream& in, const std::string& where, const BookOptions& options,
                          BuildTally& tally, std::ostream& err) {
  PgnReader reader;
  startPgnReader(reader, in);
  PgnGame pgn;
  long gameNumber = 0;
  for (;;) {
    const bool more = nextPgnGame(reader, pgn);
    for (const PgnProblem& p : reader.problems) err << where << ":" << p.line << ": " << p.message << "\n";
    reader.problems.clear();
    if (!more) break;
    gameNumber++;
    tally.gamesRead++;
    if (tally.gamesRead % progressInterval == 0)
      err << "kalvo-book: " << tally.gamesRead << " games read\n";
    int reason = skipBeforeMoves(pgn, options);
    std::string bytes;
    if (reason < 0 && !bookLineOfGame(pgn, options.maxPlies, where, gameNumber, bytes, err))
      reason = skipBadMove;
    if (reason >= 0) {
      tally.skipped[reason]++;
      continue;
    }
    tally.lines.push_back(bytes);
  }
}

// Writes bytes to a temporary file beside path, then renames it over path.
static bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& error) {
  std::string temp = path + ".tmp-XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    error = "cannot create a temporary file beside " + path + ": " + strerror(errno);
    return false;
  }
  temp = name.data();
  // The temporary file is private; the book gets the usual permissions.
  const mode_t mask = umask(0);
  umask(mask);
  bool ok = fchmod(fd, 0666 & ~mask) == 0;
  size_t done = 0;
  while (ok && done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      ok = false;
      break;
    }
    done += (size_t)n;
  }
  if (ok && fsync(fd) != 0) ok = false;
  if (ok) error = "";
  else error = "cannot write " + temp + ": " + strerror(errno);
  if (close(fd) != 0 && ok) {
    ok = false;
    error = "cannot write " + temp + ": " + strerror(errno);
  }
  if (ok && rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = "cannot rename " + temp + " to " + path + ": " + strerror(errno);
  }
  if (!ok) unlink(temp.c_str());
  return ok;
}

int buildBook(const BookOptions& options, std::ostream& out, std::ostream& err) {
  std::string error;
  BuildTally tally;
  for (const std::string& input : options.inputs) {
    if (input == "-") {
      readPgnStream(std::cin, "(standard input)", options, tally, err);
      continue;
    }
    std::ifstream in(input, std::ios::binary);
    if (!in) {
      err << "kalvo-book: cannot read " << input << "\n";
      tally.unreadableFiles++;
      continue;
    }
    readPgnStream(in, input, options, tally, err);
  }

  // Lines that occur often enough, each as often as it occurs.
  std::unordered_map<std::string, long> occurrences;
  for (const std::string& line : tally.lines) occurrences[line]++;
  std::string book(1, '\0');   // the first byte belongs to no line
  long written = 0, dropped = 0;
  for (const std::string& line : tally.lines) {
    if (occurrences[line] < options.minCount) {
      dropped++;
      continue;
    }
    book += line;
    book += '\0';
    written++;
  }

  out << "games read: " << tally.gamesRead << "\n";
  for (int reason = 0; reason < skipReasonCount; reason++)
    if (tally.skipped[reason] > 0)
      out << "games skipped: " << tally.skipped[reason] << " (" << skipReasons[reason] << ")\n";
  if (dropped > 0)
    out << "lines dropped: " << dropped << " (fewer than " << options.minCount << " occurrences)\n";
  if (tally.unreadableFiles > 0) out << "files not read: " << tally.unreadableFiles << "\n";
  if (written == 0) {
    out << "lines written: 0\n";
    err << "kalvo-book: no line to write; " << options.output << " left as it was\n";
    return 1;
  }
  if (!writeFileAtomically(options.output, book, error)) {
    err << "kalvo-book: " << error << "\n";
    return 1;
  }
  out << "lines written: " << written << " to " << options.output << "\n";
  return 0;
}
