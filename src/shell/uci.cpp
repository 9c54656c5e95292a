// UCI commands: uci, setoption, position, go.
#include <string>
#include <vector>

#include "board/output.h"
#include "egtb/tables.h"
#include "eval/pawnhash.h"
#include "search/limits.h"
#include "search/search.h"
#include "search/transtable.h"
#include "shell/commands.h"
#include "shell/fen.h"
#include "shell/gamemove.h"
#include "shell/interpreter.h"
#include "shell/shellstate.h"
#include "shell/version.h"

static const int defaultHashMegabytes = 32;
static const int maxHashMegabytes = 256;
static const int bucketsPerMegabyte = 4096;
static const int maxPawnHashUnits = 8;
static const int pawnEntriesPerUnit = 65536;
// A "go" limited by depth, nodes or mate without any clock field is bounded
// by a day, not by whatever clock an earlier command left.
static const int64_t untimedMilliseconds = 86400000;

void uciCommand() {
  setProtocolMode(true, false);
  sendLine("id name " + engineName + " " + engineVersion);
  sendLine("id author Varnek");
  sendLine("option name Hash type spin default  32 min 1 max 256");
  sendLine("option name Phash type spin default 4 min 1 max 8");
  sendLine("option name kalvoegtbpath type string default \\");
  sendLine("option name Ponder type check default false");
  sendLine("option name Move Overhead type spin default 30 min 0 max 5000");
  sendLine("option name Threads type spin default 1 min 1 max 256");
  transTableBuckets = (long)defaultHashMegabytes * bucketsPerMegabyte;
  transTableMask = transTableBuckets - 1;
  resizeTransTable();
  pawnHashEntries = 262144;
  pawnHashMask = pawnHashEntries - 1;
  resizePawnHashes();
  egtbPath = "\\";
  distanceTablesPresent = testDistanceTables();
  releaseEndgameClasses();
  timeSettings.overhead = startTimeSettings.overhead;
  setSearchThreads(1);
  sendLine("uciok");
}

// Option values outside the advertised range, or not decimal integers, are
// ignored: the tables keep their size.
void setoptionCommand(const std::string& line) {
  const std::vector<std::string> t = splitTokens(line);
  if (t.size() < 3 || t[1] != "name") return;
  // The name runs to the word "value" (names may hold spaces).
  size_t v = 2;
  std::string id = t[2];
  while (++v < t.size() && t[v] != "value") id += " " + t[v];
  if (v + 1 >= t.size()) return;
  const std::string& value = t[v + 1];
  int n = 0;
  if (id == "Threads") {
    if (!parseInt(value, n) || n < 1 || n > maxSearchThreads) return;
    setSearchThreads(n);
  } else if (id == "Move Overhead") {
    if (!parseInt(value, n) || n < 0 || n > maxMoveOverhead) return;
    timeSettings.overhead = n;
  } else if (id == "Hash" || id == "hash") {
    if (!parseInt(value, n) || n < 1 || n > maxHashMegabytes) return;
    transTableBuckets = (long)n * bucketsPerMegabyte;
    transTableMask = transTableBuckets - 1;
    resizeTransTable();
  } else if (id == "Phash" || id == "PHash") {
    if (!parseInt(value, n) || n < 1 || n > maxPawnHashUnits) return;
    pawnHashEntries = (long)n * pawnEntriesPerUnit;
    pawnHashMask = pawnHashEntries - 1;
    resizePawnHashes();
  } else if (id == "kalvoegtbpath") {
    // A new folder: look for the distance tables there and forget what was
    // loaded from the old one.
    egtbPath = value;
    distanceTablesPresent = testDistanceTables();
    releaseEndgameClasses();
  }
}

// The start and the moves of the last "position": a position that continues
// that game keeps what the search learnt in it.
static std::string lastPositionStart;
static std::vector<std::string> lastPositionMoves;

// True when a position of this start and these moves continues the game of
// the last "position" (the same start, its moves and perhaps more); the new
// ones are remembered.
static bool continuesLastGame(const std::string& start, const std::vector<std::string>& moves) {
  bool continues = start == lastPositionStart && moves.size() >= lastPositionMoves.size();
  for (size_t i = 0; continues && i < lastPositionMoves.size(); i++) continues = moves[i] == lastPositionMoves[i];
  lastPositionStart = start;
  lastPositionMoves = moves;
  return continues;
}

void positionCommand(const std::string& line) {
  const std::vector<std::string> t = splitTokens(line);
  const std::string kind = t.size() > 1 ? t[1] : std::string();
  const size_t movesAt = line.find("moves");
  // The tables and histories are cleared for another game, kept for the next
  // move of the same one.
  const std::vector<std::string> moves =
      movesAt == std::string::npos ? std::vector<std::string>() : splitTokens(line.substr(movesAt + 5));
  std::string startText;
  for (size_t i = 1; i < t.size() && t[i] != "moves"; i++) startText += t[i] + " ";
  resetGame();
  if (!continuesLastGame(startText, moves)) {
    clearHashTables();
    clearSearchTables();
  }
  if (kind != "startpos") {
    // The FEN runs from after the word following "position" to the space
    // before the first "moves".
    size_t start = line.find(' ');
    if (start != std::string::npos) start = line.find(' ', line.find_first_not_of(' ', start));
    std::string fen;
    if (start != std::string::npos) {
      size_t stop = movesAt == std::string::npos ? line.size() : movesAt;
      if (stop > start + 1) fen = line.substr(start + 1, stop - start - 1);
      if (!fen.empty() && fen.back() == ' ') fen.pop_back();
    }
    bookActive = false;
    const char* problem = nullptr;
    positionRefused = !setPositionFromFen(fen, &problem);
    if (positionRefused) {
      // The GUI learns why; a following "go" is answered with no move.
      sendLine(std::string("info string position refused: ") + (problem ? problem : "unreadable"));
      return;
    }
  } else {
    positionRefused = false;
  }
  for (const std::string& token : moves) {
    if (!isMoveText(token)) continue;
    // A move the position cannot hold ends the list: the moves after it
    // belong to a game the engine does not have.
    if (!applyMoveText(token)) break;
  }
}

// Reads a count of nodes: decimal digits only, at most 18 of them.
static bool parseCount(const std::string& text, uint64_t& value) {
  if (text.empty() || text.size() > 18) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (uint64_t)(c - '0');
  }
  value = v;
  return true;
}

void uciGoCommand(const std::string& line) {
  timeSettings.mode = wholeGame;
  timeSettings.increment = 0;
  timeSettings.moveTime = 0;
  // A depth applies to its own search only.
  depthLimited = false;
  clearSearchLimits();
  ponderRequested = false;
  const std::vector<std::string> t = splitTokens(line);
  const bool whiteToMove = gameBoard.position.sideToMove == white;
  bool clockGiven = false, otherLimitGiven = false;
  for (size_t i = 1; i < t.size(); i++) {
    const std::string& key = t[i];
    if (key == "infinite") {
      searchLimits.infinite = true;
      otherLimitGiven = true;
      continue;
    }
    if (key == "ponder") {
      ponderRequested = true;
      continue;
    }
    if (key == "searchmoves") {
      // The moves run to the next word that is not a move text.
      for (; i + 1 < t.size() && isMoveText(t[i + 1]); i++) {
        const Move m = legalMoveFromText(t[i + 1]);
        if (m != 0 && searchLimits.searchMoveCount < maxSearchMoves)
          searchLimits.searchMoves[searchLimits.searchMoveCount++] = m;
      }
      continue;
    }
    const bool hasValue = i + 1 < t.size();
    if (key == "nodes") {
      uint64_t n = 0;
      if (hasValue) i++;
      if (hasValue && parseCount(t[i], n) && n > 0) {
        searchLimits.nodes = n;
        otherLimitGiven = true;
      }
      continue;
    }
    int x = 0;
    const bool numeric = hasValue && parseInt(t[i + 1], x);
    if (key == "wtime" || key == "btime" || key == "winc" || key == "binc" || key == "movestogo" ||
        key == "movetime" || key == "depth" || key == "mate") {
      if (hasValue) i++;
      if (!numeric) continue;
      if (key == "depth" || key == "mate")
        otherLimitGiven = true;
      else
        clockGiven = true;
      if ((key == "wtime" && whiteToMove) || (key == "btime" && !whiteToMove)) timeSettings.clock = x;
      if ((key == "winc" && whiteToMove) || (key == "binc" && !whiteToMove)) timeSettings.increment = x;
      if (key == "movestogo") {
        timeSettings.mode = movesPerPeriod;
        timeSettings.movesPerControl = x;
        timeSettings.movesToGo = x;
      }
      if (key == "movetime") {
        timeSettings.mode = fixedTimePerMove;
        timeSettings.moveTime = x;
      }
      if (key == "depth") {
        depthLimit = x < maxPly ? x : maxPly;
        depthLimited = true;
      }
      if (key == "mate" && x > 0) searchLimits.mateMoves = x;
    }
  }
  // A ponder search runs until "ponderhit" or "stop", then on the clock.
  if (ponderRequested) searchLimits.infinite = true;
  // A search limited by depth, nodes or mate alone is not cut short by
  // whatever clock an earlier command left.
  if (otherLimitGiven && !clockGiven) {
    timeSettings.mode = fixedTimePerMove;
    timeSettings.moveTime = untimedMilliseconds;
  }
  searchRequested = true;
}
