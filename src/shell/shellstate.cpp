#include "shell/shellstate.h"

#include <cstring>

#include "board/masks.h"
#include "board/plystate.h"
#include "search/search.h"
#include "shell/fen.h"

Game game;
Session session;


void newGame() {
  resetGame();
  clearHashTables();
  clearSearchTables();
}

void resetGame() {
  // Cleared first: the set-up marks where the game's moves begin in it.
  game.moveHistory.clear();
  setUpGamePosition(startPositionFen);
  session.showThinking = true;
  game.board.plyStack[1].halfmoveClock = 0;
  session.forceMode = false;
  session.time.movesToGo = session.time.movesPerControl;
  session.bookActive = session.bookLoaded;
  session.resignCounter = 0;
  session.forceMovesWhite = 0;
  session.forceMovesBlack = 0;
}

void pushGameRecord() {
  game.ply = game.recordTop < 0 ? 0 : game.ply + 1;
  if (game.recordTop >= maxGameRecord) return;
  GameRecord& r = game.records[++game.recordTop];
  const Position& p = game.board.position;
  r.side = p.sideToMove;
  for (int i = 0; i < pieceSetCount; i++) r.pieces[i] = p.*pieceSetByIndex(i);
  r.epSquare = game.board.plyStack[1].epSquare;
  r.castleRights = game.board.plyStack[1].castleRights;
  r.movesToGo = session.time.movesToGo;
}
