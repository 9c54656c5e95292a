// UCI commands: uci, position, go.
#include <climits>
#include <string>
#include <vector>

#include "board/consistency.h"
#include "board/numbers.h"
#include "board/output.h"
#include "egtb/tables.h"
#include "eval/pawnhash.h"
#include "search/limits.h"
#include "search/pool.h"
#include "search/search.h"
#include "search/transtable.h"
#include "shell/commands.h"
#include "shell/fen.h"
#include "shell/gamemove.h"
#include "shell/options.h"
#include "shell/perft.h"
#include "shell/shellstate.h"
#include "shell/tokens.h"
#include "shell/version.h"

// A "go" limited by depth, nodes or mate without any clock field is bounded
// by a day, not by whatever clock an earlier command left.
static const int64_t untimedMilliseconds = 86400000;

void uciCommand() {
  session.protocol = uciProtocol;
  sendLine("id name " + engineName + " " + engineVersion);
  sendLine("id author Varnek");
  printOptions();
  resetOptions();
  sendLine("uciok");
}

// True when a position of this start and these moves continues the game of
// the last "position" (the same start, its moves and perhaps more); the new
// ones are remembered.
static bool continuesLastGame(const std::string& start, const std::vector<std::string>& moves) {
  bool continues = start == session.lastPositionStart && moves.size() >= session.lastPositionMoves.size();
  for (size_t i = 0; continues && i < session.lastPositionMoves.size(); i++) continues = moves[i] == session.lastPositionMoves[i];
  session.lastPositionStart = start;
  session.lastPositionMoves = moves;
  return continues;
}

void isreadyCommand() { sendLine("readyok"); }

void positionCommand(const std::string& line) {
  const std::vector<std::string> t = splitTokens(line);
  const std::string kind = t.size() > 1 ? t[1] : std::string();
  const size_t movesAt = line.find("moves");
  // The table and the histories are kept for the next move of the same game.
  // Another game clears the histories and ages the table, which costs
  // nothing here, where the clock may already run; "ucinewgame" clears it.
  const std::vector<std::string> moves =
      movesAt == std::string::npos ? std::vector<std::string>() : splitTokens(line.substr(movesAt + 5));
  std::string startText;
  for (size_t i = 1; i < t.size() && t[i] != "moves"; i++) startText += t[i] + " ";
  resetGame();
  if (!continuesLastGame(startText, moves)) {
    ageTransTable();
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
    session.bookActive = false;
    const char* problem = nullptr;
    session.positionRefused = !setUpGamePosition(fen, &problem);
    if (session.positionRefused) {
      // The GUI learns why; a following "go" is answered with no move.
      sendLine(std::string("info string position refused: ") + (problem ? problem : "unreadable"));
      return;
    }
  } else {
    session.positionRefused = false;
  }
  // A move the position cannot hold refuses the whole command, as a bad FEN
  // does: searching the moves before it would answer for another game.
  for (size_t i = 0; i < moves.size(); i++) {
    if (applyMoveText(moves[i])) continue;
    session.positionRefused = true;
    sendLine("info string position refused: illegal move " + moves[i] + " at move " + std::to_string(i + 1) +
             " of the list");
    return;
  }
}

// "go perft N": the leaves below each root move and their sum; no search
// runs and no bestmove follows.
static void uciPerft(const std::vector<std::string>& t) {
  int depth = 0;
  if (t.size() < 3 || !parseInt(t[2], depth) || depth < 1 || depth > maxPerftDepth) {
    sendLine("info string go perft takes a depth from 1 to " + std::to_string(maxPerftDepth));
    return;
  }
  if (session.positionRefused || !positionIsPlayable(game.board)) {
    sendLine("info string go perft: no position to count");
    return;
  }
  runPerftDivide(game.board, game.board.position.sideToMove, depth);
}

void uciGoCommand(const std::string& line) {
  const std::vector<std::string> t = splitTokens(line);
  if (t.size() > 1 && t[1] == "perft") return uciPerft(t);
  session.time.mode = wholeGame;
  session.time.increment = 0;
  session.time.moveTime = 0;
  // A depth applies to its own search only.
  session.depthLimited = false;
  clearSearchLimits();
  session.ponderRequested = false;
  const bool whiteToMove = game.board.position.sideToMove == white;
  bool clockGiven = false, otherLimitGiven = false;
  for (size_t i = 1; i < t.size(); i++) {
    const std::string& key = t[i];
    if (key == "infinite") {
      searchPool.limits.infinite = true;
      otherLimitGiven = true;
      continue;
    }
    if (key == "ponder") {
      session.ponderRequested = true;
      continue;
    }
    if (key == "searchmoves") {
      // The moves run to the next word that is not a move text.
      for (; i + 1 < t.size() && isMoveText(t[i + 1]); i++) {
        const Move m = legalMoveFromText(t[i + 1]);
        if (m != 0 && searchPool.limits.searchMoveCount < maxSearchMoves)
          searchPool.limits.searchMoves[searchPool.limits.searchMoveCount++] = m;
      }
      continue;
    }
    const bool hasValue = i + 1 < t.size();
    if (key == "nodes") {
      int64_t n = 0;
      if (hasValue) i++;
      // A count: digits only.
      if (hasValue && t[i][0] != '+' && parseInteger(t[i], n) && n > 0) {
        searchPool.limits.nodes = (uint64_t)n;
        otherLimitGiven = true;
      }
      continue;
    }
    // A value beyond an int (a clock of weeks in milliseconds) is taken at
    // the int's bound, not dropped.
    int64_t wide = 0;
    const bool numeric = hasValue && parseInteger(t[i + 1], wide);
    const int x = wide > INT_MAX ? INT_MAX : wide < INT_MIN ? INT_MIN : (int)wide;
    if (key == "wtime" || key == "btime" || key == "winc" || key == "binc" || key == "movestogo" ||
        key == "movetime" || key == "depth" || key == "mate") {
      if (hasValue) i++;
      if (!numeric) continue;
      if (key == "depth" || key == "mate")
        otherLimitGiven = true;
      else
        clockGiven = true;
      if ((key == "wtime" && whiteToMove) || (key == "btime" && !whiteToMove)) session.time.clock = x;
      if ((key == "winc" && whiteToMove) || (key == "binc" && !whiteToMove)) session.time.increment = x;
      if (key == "movestogo") {
        session.time.mode = movesPerPeriod;
        session.time.movesPerControl = x;
        session.time.movesToGo = x;
      }
      if (key == "movetime") {
        session.time.mode = fixedTimePerMove;
        session.time.moveTime = x;
      }
      if (key == "depth") {
        session.depthLimit = x < maxPly ? x : maxPly;
        session.depthLimited = true;
      }
      if (key == "mate" && x > 0) searchPool.limits.mateMoves = x;
    }
  }
  // A ponder search runs until "ponderhit" or "stop", then on the clock.
  if (session.ponderRequested) searchPool.limits.infinite = true;
  // A search limited by depth, nodes or mate alone is not cut short by
  // whatever clock an earlier command left.
  if (otherLimitGiven && !clockGiven) {
    session.time.mode = fixedTimePerMove;
    session.time.moveTime = untimedMilliseconds;
  }
  session.searchRequested = true;
}
