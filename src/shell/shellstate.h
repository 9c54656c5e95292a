// The shell's own state: modes, the game record and the book's move list.
#pragma once

#include <vector>

#include "board/board.h"
#include "board/masks.h"
#include "board/types.h"

// The game: its position, ply records, clocks and keys of earlier positions.
extern Board gameBoard;

extern bool uciMode;           // "uci" was received
extern bool xboardMode;        // "xboard" was received
extern bool searchRequested;   // the engine is to move now
extern bool forceMode;         // xboard force mode: the engine never moves
extern bool quitRequested;     // "quit" was received
extern bool editMode;          // xboard edit mode
extern Side editColour;        // colour of the men placed in edit mode
extern bool bookLoaded;        // book.bk was read at start-up
extern bool bookActive;        // the book is consulted for the next engine move
extern bool analyzeMode;       // xboard analyze: the engine thinks about the game position without moving
extern bool ponderEnabled;     // xboard "hard": the engine thinks on the opponent's time
extern bool ponderRequested;   // the UCI "go" asked for a ponder search
extern bool positionRefused;   // the last UCI "position" could not be set up

// Moves since the last new game as from + 256 * to, for the book.
extern std::vector<int> moveHistory;

// A game position kept for take-back.
struct GameRecord {
  Side side;
  Bitboard pieces[pieceSetCount];   // white pawns, black pawns, white knights, ..., black king
  int epSquare;
  int castleRights;
  int movesToGo;
};
const int maxGameRecord = 512;
// Entry 0 is the set-up position, entry n the position after the n-th move.
extern GameRecord gameRecords[maxGameRecord + 1];
// Index of the latest entry, -1 when empty.
extern int gameRecordTop;
// Moves played since the set-up; beyond 512 they are counted but not recorded.
extern int gamePly;

extern int resignCounter;      // consecutive engine moves scored below the threshold
extern bool resignEnabled;
extern int resignThreshold;    // centipawns
extern int forceMovesWhite;    // moves made in force mode not yet charged to the period
extern int forceMovesBlack;

// Sets the protocol: UCI, xboard or neither (console), and with it the form
// of the thinking lines.
void setProtocolMode(bool uci, bool xboard);
// The new-game reset: start position, tables cleared, book on when loaded.
void newGame();
// The new-game reset of the game alone: the tables and histories stay.
void resetGame();
// Appends a record of the current position, unless 512 moves are recorded.
void pushGameRecord();
// Square of a name "a1".."h8" (the first two characters of text), 64 otherwise.
Square squareFromName(const char* text);
