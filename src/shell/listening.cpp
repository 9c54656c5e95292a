#include "shell/listening.h"

#include "board/masks.h"
#include "board/output.h"
#include "search/limits.h"
#include "search/pool.h"
#include "search/pv.h"
#include "search/search.h"
#include "search/timecontrol.h"
#include "shell/commands.h"
#include "shell/gamemove.h"
#include "shell/input.h"
#include "shell/shellstate.h"

static std::string firstWord(const std::string& line) { return line.substr(0, line.find(' ')); }

// Ends the search now; the move, if one is due, may then go out.
static LineVerdict stopWith(LineVerdict verdict) {
  searchPool.stop = true;
  searchPool.limits.infinite = false;
  return verdict;
}

// The ponder search becomes the search for the engine's move, timed from now.
static void ponderHit() {
  session.searchPurpose = moveSearch;
  searchPool.limits.infinite = false;
  restartSearchClock();
}

// True when a move text names the move: the same squares and, for a
// promotion, the same piece (a queen when the text has no letter).
static bool textNamesMove(const std::string& text, Move move) {
  // Chess960 castling has texts of its own, and may share its squares with
  // a king's step.
  if (session.chess960 && (move & castleFlag)) return textNamesCastling(text, move);
  if (text.size() < 4 || move == 0) return false;
  if (squareFromName(text.c_str()) != moveFrom(move) || squareFromName(text.c_str() + 2) != moveTo(move))
    return false;
  if (!(move & promotionFlag)) return text.size() == 4;
  const char letter = text.size() >= 5 ? (char)(text[4] | 0x20) : 'q';
  return letter == promotionLetter(movePromotion(move));
}

// UCI: "quit" and "isready" are answered at once, wherever they stand in the
// queue, and "stop" ends the search that runs. A "position", "go",
// "ucinewgame" or "uci" and whatever follows it belong to the next search: a
// "stop" or "ponderhit" after it is left for that search (a "stop" ends this
// one too: each search started before it ends at it), and a search that
// waits for "stop" (infinite or ponder) ends at such a line, since the GUI
// has gone on without one. Any other line waits for the search to end.
static LineVerdict judgeUciLine(const std::string& line, bool later) {
  const std::string word = firstWord(line);
  if (word == "quit") {
    quitCommand();
    return stopWith(takeLineAndStop);
  }
  if (word == "isready") {
    isreadyCommand();
    return takeLine;
  }
  if (word == "stop") return stopWith(later ? leaveLineAndStop : takeLineAndStop);
  if (later) return leaveLine;
  if (word == "ponderhit") {
    if (session.searchPurpose == ponderSearch) ponderHit();
    return takeLine;
  }
  if (word == "position" || word == "go" || word == "ucinewgame" || word == "uci")
    return searchPool.limits.infinite ? stopWith(leaveLineAndStop) : leaveLineForLater;
  return leaveLine;
}

// xboard while the engine thinks on the opponent's time: the clock fields
// and "ping" are answered at once; the predicted move turns the search into
// the engine's move; any other line ends the ponder search unused.
static LineVerdict judgeXboardPonderLine(const std::string& line) {
  const std::string word = firstWord(line);
  if (word == "time" || word == "otim") {
    timeCommand(word, line);
    return takeLine;
  }
  if (word == "ping") {
    pingCommand(line);
    return takeLine;
  }
  if (word == "." || word == "hard" || word == "post" || word == "nopost") {
    if (word == "post" || word == "nopost") postCommand(word == "post");
    return takeLine;
  }
  if ((isMoveText(word) || (session.chess960 && isCastlingText(word))) && textNamesMove(word, session.predictedMove)) {
    for (const std::string& announcement : session.predictedAnnouncements) sendLine(announcement);
    timeBudget(session.time);
    ponderHit();
    return takeLine;
  }
  session.ponderMissed = true;
  return stopWith(leaveLineAndStop);
}

// xboard: "quit" ends everything; "?" plays the best move so far; analysis
// restarts on any line but "."; the rest waits for the engine's move.
static LineVerdict judgeXboardLine(const std::string& line, bool) {
  const std::string word = firstWord(line);
  if (word == "quit") {
    quitCommand();
    return stopWith(takeLineAndStop);
  }
  switch (session.searchPurpose) {
    case ponderSearch:
      return judgeXboardPonderLine(line);
    case analysisSearch:
      if (word == ".") return takeLine;
      return stopWith(leaveLineAndStop);
    case moveSearch:
      if (word == "?") return stopWith(takeLineAndStop);
      return leaveLine;
    default:
      return leaveLineAndStop;
  }
}

static LineVerdict leaveEveryLine(const std::string&, bool) { return leaveLineAndStop; }

void serviceSearchInput() {
  if (session.searchPurpose == noSearch)
    sortQueuedLines(leaveEveryLine);
  else
    sortQueuedLines(session.protocol == xboardProtocol ? judgeXboardLine : judgeUciLine);
  // Once the input has ended nothing can stop a search that waits for a word.
  if (searchPool.limits.infinite && inputClosed()) {
    if (session.searchPurpose == ponderSearch && session.protocol == xboardProtocol) session.ponderMissed = true;
    stopWith(takeLine);
  }
}

void waitUntilMoveMayGo() {
  while (searchPool.limits.infinite && !session.quitRequested) {
    serviceSearchInput();
    if (!searchPool.limits.infinite || session.quitRequested) break;
    waitForNewInput();
  }
}
