// The table generator's own board of up to four men and its own move
// generation, forward and backward.
//
// The generator does not use the engine's board or move generators on
// purpose: it is an independent check on them. The engine probes the tables
// written from these moves, and the verifier holds every table position
// against its successors through the engine's probe, so a fault in the
// engine's move generation or probing shows up as a disagreement with this
// code (and a fault here as a disagreement with the engine).
#pragma once

#include <string>
#include <vector>

#include "board/types.h"
#include "egtb/tables.h"

// Largest number of successors or predecessors of one position.
const int maxSuccessors = 96;

// Men: 0 the white king, 1 the black king, then the others.
struct TableBoard {
  int n;
  int type[4];
  Side colour[4];
  Square sq[4];
  Side toMove;
  Square epSquare;   // square a pawn of the side to move may capture en passant, noSquare none
};

// Order of the piece kinds in a piece list: queen, rook, bishop, knight, pawn.
int kindOrder(int type);
// Piece kind of a material's letter ('Q' -> queen), 0 for no kind.
int letterKind(char c);
// Letters of a side whose men after the king are these kinds ("KRP").
std::string lettersOfKinds(std::vector<int> kinds);
// Kinds of the men after the king in a side's letters, in their order.
std::vector<int> kindsOfLetters(const std::string& letters);
// Letters of the men of one colour on a board.
std::string sideLetters(const TableBoard& b, Side c);
// Puts one more man on a board.
void addMan(TableBoard& b, int type, Side colour, Square s);
// Whether the king of side is attacked.
bool inCheck(const TableBoard& b, Side side);
// Whether the side that has just moved is out of check.
bool legalBoard(const TableBoard& b);
// Piece list of a side of a board in the engine's order.
void boardList(const TableBoard& b, Side c, PieceList& list);
// Every legal successor of b into out; with conversionsOnly, only captures
// and promotions. Returns their number.
int successors(const TableBoard& b, TableBoard* out, bool conversionsOnly);
// Positions from which the side not to move in q reached q with a move that
// neither captured nor promoted; doublePush marks pawn double steps.
int predecessors(const TableBoard& q, TableBoard* out, bool* doublePush);
