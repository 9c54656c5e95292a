// Endgame tables: distance tables probed on disk at the root and bitbases
// probed in memory in the tree and the evaluation.
#pragma once

#include <string>

#include "board/types.h"

// The engine's own tables (distance tables and bitbases) cover positions of
// at most this many men.
const int egtbMenLimit = 4;
// "No information" from the bitbase probe and "no index" from the index schemes.
const int noIndex = 1000000000;
// "No answer" from the root distance-table probe; in a table file, a position
// that cannot arise.
const int noDistance = 127;
// Distance byte of a position whose side to move is checkmated.
const int matedDistance = 126;
// Distance bytes 1..longestDistance count the moves to the end; the two draw
// bytes read as a draw like byte 0.
const int longestDistance = 122;
const int drawDistanceA = 123;
const int drawDistanceB = 125;

// One man of a piece list: piece type 1..6 (0 ends the list) and its square.
struct PieceEntry {
  int type;
  Square square;
};
// The men of one side: king first, then queens, rooks, bishops, knights and
// pawns, each kind in increasing square order; a type-0 entry ends the list.
struct PieceList {
  PieceEntry entry[6];
};

// Results of pawnSlot besides the slots 0..23.
const int pawnSlotMirror = -1;
const int pawnSlotInvalid = -2;

// Number of king pairs in the two schemes.
const int pawnlessKingPairs = 462;
const int allKingPairs = 3612;

// Transform id that brings a strong king into the a1-d1-d4 triangle: [square].
extern int kingSymmetry[64];
// Square after each of the eight board symmetries: [transform 0..7][square].
extern Square squareTransform[8][64];
// Pawnless king-pair number 1..462, 0 for no number: [strong king][weak king].
extern int kingPairPawnless[64][64];
// King-pair number 1..3612 of every legal pair, 0 otherwise: [strong king][weak king].
extern int kingPairAll[64][64];

// Builds the transform and king-pair tables; part of start-up table building.
void initEndgameIndexTables();
// Slot 0..23 of a pawn on files a-d and ranks 2-7, pawnSlotMirror on files
// e-h, pawnSlotInvalid on ranks 1 and 8.
int pawnSlot(Square s);
// Index of a pawnless position in its class, or noIndex.
int pawnlessIndex(const PieceList& strong, const PieceList& weak);
// Index of a position with pawns in its class, or noIndex.
int pawnIndex(const PieceList& strong, const PieceList& weak, bool strongIsBlack);
// Piece list of a side of a position.
void buildPieceList(const Position& p, Side side, PieceList& list);
// Letters of a piece list ("KQ", "KP", ...).
std::string pieceLetters(const PieceList& list);
// Number of men in a piece list.
int pieceCount(const PieceList& list);

// The table folder of a new engine: the working folder.
const char* const defaultEgtbPath = "\\";
// Folder prefix of the table files ("\\" = the working folder), from
// kalvo.cfg or the kalvoegtbpath option.
extern std::string egtbPath;
// The KQK and KRK distance files were found in egtbPath.
extern bool distanceTablesPresent;

// True when the KQK and KRK distance files exist in egtbPath.
bool testDistanceTables();
// Distance-table answer for a position after a root move, seen from the side
// to move: 127 none, 0 draw, n win in n, -n loss in n, -126 mated.
int probeDistanceTableAtRoot(const Position& p, Side side);

// Number of endgame classes held in memory.
const int endgameClassCount = 21;
// Loads the named class ("KQK", "KPKRAB", ...) when all its files are there;
// true when it is loaded afterwards.
bool loadEndgameClass(const std::string& name);
// Releases every class loaded on demand.
void releaseEndgameClasses();
// Score from white's view for a position with side to move at ply, or
// noIndex. Loads the class on first need; safe from several threads.
int probeEndgameTables(const Position& p, Side side, int ply);
