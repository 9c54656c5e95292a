#include "shell/shellstate.h"

#include <cstring>

#include "board/masks.h"
#include "board/plystate.h"
#include "search/pv.h"
#include "search/search.h"
#include "shell/fen.h"

Board gameBoard;
bool uciMode = false;
bool xboardMode = false;
bool searchRequested = false;
bool forceMode = false;
bool quitRequested = false;
bool editMode = false;
Side editColour = white;
bool bookLoaded = false;
bool bookActive = false;
bool analyzeMode = false;
bool ponderEnabled = false;
bool ponderRequested = false;
bool positionRefused = false;
std::vector<int> moveHistory;

GameRecord gameRecords[maxGameRecord + 1];
int gameRecordTop = -1;
int gamePly = 0;

int resignCounter = 0;
bool resignEnabled = false;
int resignThreshold = 750;
int forceMovesWhite = 0;
int forceMovesBlack = 0;

const char* const startPositionFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

void newGame() {
  resetGame();
  clearHashTables();
  clearSearchTables();
}

void resetGame() {
  setPositionFromFen(startPositionFen);
  showThinking = true;
  gameBoard.plyStack[1].halfmoveClock = 0;
  forceMode = false;
  timeSettings.movesToGo = timeSettings.movesPerControl;
  bookActive = bookLoaded;
  moveHistory.clear();
  resignCounter = 0;
  forceMovesWhite = 0;
  forceMovesBlack = 0;
}

void setProtocolMode(bool uci, bool xboard) {
  uciMode = uci;
  xboardMode = xboard;
  thinkingForm = xboard ? xboardThinking : uciThinking;
  showCurrentMoves = uci && !xboard;
}

void pushGameRecord() {
  gamePly = gameRecordTop < 0 ? 0 : gamePly + 1;
  if (gameRecordTop >= maxGameRecord) return;
  GameRecord& r = gameRecords[++gameRecordTop];
  const Position& p = gameBoard.position;
  r.side = p.sideToMove;
  for (int i = 0; i < pieceSetCount; i++) r.pieces[i] = p.*pieceSetByIndex(i);
  r.epSquare = gameBoard.plyStack[1].epSquare;
  r.castleRights = gameBoard.plyStack[1].castleRights;
  r.movesToGo = timeSettings.movesToGo;
}

Square squareFromName(const char* text) {
  if (!text || !text[0] || !text[1]) return noSquare;
  for (Square s = 0; s < 64; s++)
    if (text[0] == squareNames[s][0] && text[1] == squareNames[s][1]) return s;
  return noSquare;
}
