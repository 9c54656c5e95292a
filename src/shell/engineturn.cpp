#include "shell/engineturn.h"

#include <chrono>
#include <cstring>
#include <string>

#include "board/consistency.h"
#include "board/output.h"
#include "board/plystate.h"
#include "search/limits.h"
#include "search/pool.h"
#include "search/pv.h"
#include "search/repetition.h"
#include "search/search.h"
#include "search/strength.h"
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
#include "shell/thinking.h"

static void saveGame(GameSnapshot& g) {
  g.board = game.board.position;
  g.state = game.board.plyStack[1];
  memcpy(g.keys, game.board.keyHistory, sizeof g.keys);
  g.historyLength = game.moveHistory.size();
  g.recordTop = game.recordTop;
  g.ply = game.ply;
  g.toGo = session.time.movesToGo;
}

static void restoreGame(const GameSnapshot& g) {
  game.board.position = g.board;
  game.board.plyStack[1] = g.state;
  memcpy(game.board.keyHistory, g.keys, sizeof g.keys);
  game.moveHistory.resize(g.historyLength);
  game.recordTop = g.recordTop;
  game.ply = g.ply;
  session.time.movesToGo = g.toGo;
}

// A limited strength: the Elo's node budget (or the node limit asked, when
// smaller) and its noisy choice, seeded once from the clock.
static void limitStrength() {
  if (!session.limitStrength || session.strengthElo >= strengthMaxElo) return;
  searchPool.limits.strengthElo = session.strengthElo;
  const uint64_t budget = strengthNodes(session.strengthElo);
  if (searchPool.limits.nodes == 0 || budget < searchPool.limits.nodes) searchPool.limits.nodes = budget;
  if (searchPool.limits.strengthSeed == 0)
    searchPool.limits.strengthSeed = (uint64_t)std::chrono::steady_clock::now().time_since_epoch().count() | 1;
}

ThinkResult searchGamePosition() {
  searchGeneration = searchGeneration >= maxSearchGeneration ? 0 : searchGeneration + 1;
  searchPool.limits.depth = session.depthLimited ? session.depthLimit : maxPly;
  searchPool.limits.multiPv = session.protocol == uciProtocol ? session.multiPv : 1;
  limitStrength();
  // A line that arrived before the search (a "stop" queued behind its "go")
  // raises no new signal: the search must be told to look.
  flagQueuedLines();
  const ThinkResult r = think(game.board, protocolReporter());
  session.lastScore = r.score;
  session.mateFound = r.mateFound;
  // A root without moves still shows its score under UCI: a GUI takes the
  // score of every search from its thinking lines.
  if (r.move == 0 && session.protocol == uciProtocol)
    sendLine(r.checkmated ? "info depth 0 score mate 0" : "info depth 0 score cp 0");
  if (r.move == 0) announceNoLegalMove(r.checkmated);
  return r;
}

// Under UCI: prints the move with the reply the search expects (0 for
// none) and the lines that follow it; the game stays the position
// "position" set, so that the next "go" searches it again. The move is
// played only for those lines and taken back.
static void answerUciGo(Move move, Move reply) {
  if (reply != 0)
    sendLine("bestmove " + gameMoveText(move) + " ponder " + gameMoveText(reply));
  else
    sendLine("bestmove " + gameMoveText(move));
  GameSnapshot before;
  saveGame(before);
  playGameMove(move);
  announceAfterEngineMove();
  restoreGame(before);
}

// Under xboard and in the console: plays the chosen move on the game board,
// prints it and what follows it, and under xboard keeps the reply expected
// for thinking on the opponent's time.
static void finishEngineMove(Move move, Move reply) {
  const std::string text = gameMoveText(move);
  playGameMove(move);
  pushGameRecord();
  sendLine(session.protocol == xboardProtocol ? "move " + text : "bestmove " + text);
  announceAfterEngineMove();
  // Thinking on the opponent's time is worth it only while the game goes on.
  const bool gameOver = session.mateFound || !drawAnnouncements().empty() || (session.resignEnabled && session.resignCounter > 2);
  session.ponderCandidate = session.protocol == xboardProtocol && session.ponderEnabled && !gameOver ? reply : 0;
}

void playEngineMove() {
  session.lastScore = 0;
  session.mateFound = false;
  const Side side = game.board.position.sideToMove;
  if (side == white && session.forceMovesWhite > 0)
    session.time.movesToGo -= session.forceMovesWhite;
  else if (side == black && session.forceMovesBlack > 0)
    session.time.movesToGo -= session.forceMovesBlack;
  session.forceMovesWhite = session.forceMovesBlack = 0;
  session.searchPurpose = session.protocol == uciProtocol && session.ponderRequested ? ponderSearch : moveSearch;

  Move move = 0, reply = 0;
  // A position the GUI gave that could not be set up gets no move at all.
  if (!(session.protocol == uciProtocol && session.positionRefused)) {
    move = chooseBookMove();
    if (move != 0) {
      // A book move counts against the period like any other.
      if (session.time.movesToGo <= 0) session.time.movesToGo = session.time.movesPerControl;
      session.time.movesToGo--;
    }
    // A position that cannot be searched (set up by hand with a king
    // missing, or with the side not to move in check) gets no move.
    if (move == 0 && positionIsPlayable(game.board)) {
      timeBudget(session.time);
      const ThinkResult r = searchGamePosition();
      move = r.move;
      reply = r.ponder;
    }
  }
  waitUntilMoveMayGo();
  session.searchPurpose = noSearch;
  clearSearchLimits();
  session.searchRequested = false;
  if (session.quitRequested) return;
  if (move == 0) {
    // Every UCI "go" is answered, also when there is no move to give.
    if (session.protocol == uciProtocol) sendLine("bestmove 0000");
    return;
  }
  if (session.protocol == uciProtocol)
    answerUciGo(move, reply);
  else
    finishEngineMove(move, reply);
}

void ponderOnOpponentsTime() {
  const Move predicted = session.ponderCandidate;
  session.ponderCandidate = 0;
  if (session.protocol != xboardProtocol || !session.ponderEnabled || session.forceMode || session.analyzeMode || session.bookActive) return;
  const Move legal = legalMoveLike(predicted);
  if (legal == 0) return;
  saveGame(session.beforePonder);
  playGameMove(legal);
  pushGameRecord();
  // A reply that ends the game leaves nothing to think about.
  session.predictedAnnouncements = drawAnnouncements();
  if (!session.predictedAnnouncements.empty() || !sideHasLegalMove() || !positionIsPlayable(game.board)) {
    restoreGame(session.beforePonder);
    return;
  }
  session.predictedMove = legal;
  session.ponderMissed = false;
  clearSearchLimits();
  searchPool.limits.infinite = true;
  session.searchPurpose = ponderSearch;
  const ThinkResult r = searchGamePosition();
  waitUntilMoveMayGo();
  const bool hit = session.searchPurpose == moveSearch && !session.ponderMissed;
  session.searchPurpose = noSearch;
  clearSearchLimits();
  if (session.quitRequested) return;
  if (!hit || r.move == 0) {
    restoreGame(session.beforePonder);
    return;
  }
  finishEngineMove(r.move, r.ponder);
}

void analysePosition() {
  session.analysisDue = false;
  if (!positionIsPlayable(game.board) || !sideHasLegalMove()) return;
  clearSearchLimits();
  searchPool.limits.infinite = true;
  session.searchPurpose = analysisSearch;
  searchGamePosition();
  session.searchPurpose = noSearch;
  clearSearchLimits();
}

bool engineTurnDue() {
  return (session.searchRequested && !session.forceMode) || (session.analyzeMode && session.analysisDue && !session.editMode) || session.ponderCandidate != 0;
}

void takeEngineTurn() {
  if (session.searchRequested && !session.forceMode) {
    playEngineMove();
    guardBoard("the engine's move");
  } else if (session.analyzeMode && session.analysisDue && !session.editMode) {
    analysePosition();
    guardBoard("analysis");
  } else if (session.ponderCandidate != 0) {
    ponderOnOpponentsTime();
    guardBoard("pondering");
  }
}

void serveInputLine(const std::string& line) {
  interpretLine(line);
  if (session.analyzeMode) session.analysisDue = true;
  guardBoard(line.c_str());
}

void runMainLoop() {
  std::string line;
  while (!session.quitRequested) {
    if (engineTurnDue())
      takeEngineTurn();
    else if (nextInputLine(line))
      serveInputLine(line);
    else
      break;   // the end of input ends the engine as "quit" does
  }
}
