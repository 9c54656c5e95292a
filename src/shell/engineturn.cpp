#include "shell/engineturn.h"

#include <cstring>
#include <string>

#include "board/consistency.h"
#include "board/output.h"
#include "board/plystate.h"
#include "board/validate.h"
#include "search/limits.h"
#include "search/pv.h"
#include "search/repetition.h"
#include "search/search.h"
#include "search/think.h"
#include "search/transtable.h"
#include "shell/book.h"
#include "shell/gameend.h"
#include "shell/gamemove.h"
#include "shell/input.h"
#include "shell/interpreter.h"
#include "shell/listening.h"
#include "shell/shellstate.h"
#include "shell/startup.h"

// The game as it stood before the expected reply was played for pondering.
struct GameSnapshot {
  Position board;
  PlyState state;   // record 1, the half-move clock included
  HashKey keys[keyHistorySize];
  size_t historyLength;
  int recordTop;
  int ply;
  int toGo;
};

static GameSnapshot beforePonder;
// xboard "hard": the reply to think about after the engine's move, or 0.
static Move ponderCandidate = 0;
// analyze mode: the position changed (or analysis began) since the last analysis.
static bool analysisDue = false;

static void saveGame(GameSnapshot& g) {
  g.board = gameBoard.position;
  g.state = gameBoard.plyStack[1];
  memcpy(g.keys, gameBoard.keyHistory, sizeof g.keys);
  g.historyLength = moveHistory.size();
  g.recordTop = gameRecordTop;
  g.ply = gamePly;
  g.toGo = timeSettings.movesToGo;
}

static void restoreGame(const GameSnapshot& g) {
  gameBoard.position = g.board;
  gameBoard.plyStack[1] = g.state;
  memcpy(gameBoard.keyHistory, g.keys, sizeof g.keys);
  moveHistory.resize(g.historyLength);
  gameRecordTop = g.recordTop;
  gamePly = g.ply;
  timeSettings.movesToGo = g.toGo;
}

// Searches for the side to move with the search state of a new move.
static Move searchGamePosition() {
  searchGeneration = searchGeneration >= 100 ? 0 : searchGeneration + 1;
  rootScore = 0;
  return think(gameBoard);
}

// Plays the chosen move on the game board, prints it (under UCI with the
// reply the search expects) and what follows it.
static void finishEngineMove(Move move, bool searched) {
  const Move reply = searched ? ponderMove(move) : 0;
  const std::string text = moveText(move);
  playGameMove(move);
  pushGameRecord();
  if (xboardMode)
    sendLine("move " + text);
  else if (uciMode && reply != 0)
    sendLine("bestmove " + text + " ponder " + moveText(reply));
  else
    sendLine("bestmove " + text);
  announceAfterEngineMove();
  // Thinking on the opponent's time is worth it only while the game goes on.
  const bool gameOver = mateFound || !drawAnnouncements().empty() || (resignEnabled && resignCounter > 2);
  ponderCandidate = xboardMode && ponderEnabled && !gameOver ? reply : 0;
}

void playEngineMove() {
  rootScore = 0;
  mateFound = false;
  const Side side = gameBoard.position.sideToMove;
  if (side == white && forceMovesWhite > 0)
    timeSettings.movesToGo -= forceMovesWhite;
  else if (side == black && forceMovesBlack > 0)
    timeSettings.movesToGo -= forceMovesBlack;
  forceMovesWhite = forceMovesBlack = 0;
  searchPurpose = uciMode && ponderRequested ? ponderSearch : moveSearch;

  Move move = 0;
  bool searched = false;
  // A position the GUI gave that could not be set up gets no move at all.
  if (!(uciMode && positionRefused)) {
    const int total = bookActive ? probeBook((int)moveHistory.size()) : 0;
    if (total > 1) {
      if (timeSettings.movesToGo <= 0) timeSettings.movesToGo = timeSettings.movesPerControl;
      move = bookMoveFromKey(pickBookCandidate(total));
      timeSettings.movesToGo--;
      if (move == 0 || !validateMove(gameBoard, side, move, 1)) {
        move = 0;
        timeSettings.movesToGo++;
        bookActive = false;
      }
    } else {
      bookActive = false;
    }
    // A position that cannot be searched (set up by hand with a king
    // missing, or with the side not to move in check) gets no move.
    if (move == 0 && positionIsPlayable(gameBoard)) {
      timeBudget();
      move = searchGamePosition();
      searched = true;
    }
  }
  waitUntilMoveMayGo();
  searchPurpose = noSearch;
  clearSearchLimits();
  searchRequested = false;
  if (quitRequested) return;
  if (move == 0) {
    // Every UCI "go" is answered, also when there is no move to give.
    if (uciMode) sendLine("bestmove 0000");
    return;
  }
  finishEngineMove(move, searched);
}

void ponderOnOpponentsTime() {
  const Move predicted = ponderCandidate;
  ponderCandidate = 0;
  if (!xboardMode || !ponderEnabled || forceMode || analyzeMode || bookActive) return;
  const Move legal = findLegalMove(moveFrom(predicted), moveTo(predicted),
                                   (predicted & promotionFlag) ? movePromotion(predicted) : queen);
  if (legal == 0) return;
  saveGame(beforePonder);
  playGameMove(legal);
  pushGameRecord();
  // A reply that ends the game leaves nothing to think about.
  predictedAnnouncements = drawAnnouncements();
  if (!predictedAnnouncements.empty() || !sideHasLegalMove() || !positionIsPlayable(gameBoard)) {
    restoreGame(beforePonder);
    return;
  }
  predictedMove = legal;
  ponderMissed = false;
  clearSearchLimits();
  searchLimits.infinite = true;
  searchPurpose = ponderSearch;
  mateFound = false;
  const Move move = searchGamePosition();
  waitUntilMoveMayGo();
  const bool hit = searchPurpose == moveSearch && !ponderMissed;
  searchPurpose = noSearch;
  clearSearchLimits();
  if (quitRequested) return;
  if (!hit || move == 0) {
    restoreGame(beforePonder);
    return;
  }
  finishEngineMove(move, true);
}

void analysePosition() {
  analysisDue = false;
  if (!positionIsPlayable(gameBoard) || !sideHasLegalMove()) return;
  clearSearchLimits();
  searchLimits.infinite = true;
  searchPurpose = analysisSearch;
  searchGamePosition();
  searchPurpose = noSearch;
  clearSearchLimits();
}

bool engineTurnDue() {
  return (searchRequested && !forceMode) || (analyzeMode && analysisDue && !editMode) || ponderCandidate != 0;
}

void takeEngineTurn() {
  if (searchRequested && !forceMode) {
    playEngineMove();
    guardBoard("the engine's move");
  } else if (analyzeMode && analysisDue && !editMode) {
    analysePosition();
    guardBoard("analysis");
  } else if (ponderCandidate != 0) {
    ponderOnOpponentsTime();
    guardBoard("pondering");
  }
}

void serveInputLine(const std::string& line) {
  interpretLine(line);
  if (analyzeMode) analysisDue = true;
  guardBoard(line.c_str());
}

void runMainLoop() {
  std::string line;
  while (!quitRequested) {
    if (engineTurnDue())
      takeEngineTurn();
    else if (nextInputLine(line))
      serveInputLine(line);
    else
      break;   // the end of input ends the engine as "quit" does
  }
}
