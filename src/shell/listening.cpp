#include "shell/listening.h"

#include "board/masks.h"
#include "board/output.h"
#include "search/limits.h"
#include "search/pool.h"
#include "search/pv.h"
#include "search/search.h"
#include "search/timecontrol.h"
#include "shell/commands.h"
#include "shell/commandtable.h"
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

// The bit of SearchHearing that names the search running now.
static int thisSearch() {
  if (session.protocol != xboardProtocol) return heardInUci;
  switch (session.searchPurpose) {
    case moveSearch:
      return heardMovingXboard;
    case ponderSearch:
      return heardPonderingXboard;
    case analysisSearch:
      return heardAnalysingXboard;
    default:
      return notHeard;
  }
}

// A line that this search does not hear. It waits for the search to end,
// but under xboard the move predicted turns a ponder search into the
// engine's move, and any other line ends it unused; an analysis ends to be
// taken up again after the line.
static LineVerdict judgeUnheardLine(const std::string& word) {
  if (session.protocol != xboardProtocol) return leaveLine;
  if (session.searchPurpose == ponderSearch) {
    if ((isMoveText(word) || (session.chess960 && isCastlingText(word))) &&
        textNamesMove(word, session.predictedMove)) {
      for (const std::string& announcement : session.predictedAnnouncements) sendLine(announcement);
      timeBudget(session.time);
      ponderHit();
      return takeLine;
    }
    session.ponderMissed = true;
    return stopWith(leaveLineAndStop);
  }
  return session.searchPurpose == analysisSearch ? stopWith(leaveLineAndStop) : leaveLine;
}

// A line that arrived during the search, as the command table's row of its
// word says the search hears it. Under UCI, a line that begins the next
// search ("position", "go", "ucinewgame", "uci") makes the lines after it
// that search's (later): of them only "quit" and "isready" are answered now,
// and a "stop" ends this search but is left for the next one.
static LineVerdict judgeLine(const std::string& line, bool later) {
  const std::string word = firstWord(line);
  const Command* c = findCommand(word);
  const int hearing = c ? c->hearing : notHeard;
  if (!(hearing & thisSearch())) return judgeUnheardLine(word);
  if (later && !(hearing & heardPastNextSearch)) return hearing & stopsSearch ? stopWith(leaveLineAndStop) : leaveLine;
  if (hearing & beginsNextSearch) return searchPool.limits.infinite ? stopWith(leaveLineAndStop) : leaveLineForLater;
  c->run(word, line);
  return hearing & stopsSearch ? stopWith(takeLineAndStop) : takeLine;
}

static LineVerdict leaveEveryLine(const std::string&, bool) { return leaveLineAndStop; }

void ponderhitCommand() {
  if (session.searchPurpose == ponderSearch) ponderHit();
}

void serviceSearchInput() {
  if (session.searchPurpose == noSearch)
    sortQueuedLines(leaveEveryLine);
  else
    sortQueuedLines(judgeLine);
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
