#include "board/consistency.h"

#include <cstdio>

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/castling.h"
#include "board/keys.h"
#include "board/masks.h"
#include "board/board.h"
#include "board/plystate.h"

#ifdef NDEBUG
bool fullChecks = false;
#else
bool fullChecks = true;
#endif

std::string positionInconsistency(const Board& b, int ply, int side) {
  const Position& p = b.position;
  Bitboard seen = 0;
  for (int i = 0; i < pieceSetCount; i++) {
    const Bitboard set = p.*pieceSetByIndex(i);
    if (seen & set) return "piece sets overlap";
    seen |= set;
  }
  Position rebuilt = p;
  rebuildDerivedSets(rebuilt);
  if (p.whitePieces != rebuilt.whitePieces) return "whitePieces";
  if (p.blackPieces != rebuilt.blackPieces) return "blackPieces";
  if (p.occupied != rebuilt.occupied) return "occupied";
  if (p.whiteRooksQueens != rebuilt.whiteRooksQueens) return "whiteRooksQueens";
  if (p.whiteBishopsQueens != rebuilt.whiteBishopsQueens) return "whiteBishopsQueens";
  if (p.blackRooksQueens != rebuilt.blackRooksQueens) return "blackRooksQueens";
  if (p.blackBishopsQueens != rebuilt.blackBishopsQueens) return "blackBishopsQueens";
  if (p.occupiedR90 != rebuilt.occupiedR90) return "occupiedR90";
  if (p.occupiedA1H8 != rebuilt.occupiedA1H8) return "occupiedA1H8";
  if (p.occupiedA8H1 != rebuilt.occupiedA8H1) return "occupiedA8H1";
  const PlyState& ps = b.plyStack[ply];
  if (p.whiteKing && ps.kingSquare[white] != firstSquare(p.whiteKing)) return "whiteKingSquare";
  if (p.blackKing && ps.kingSquare[black] != firstSquare(p.blackKing)) return "blackKingSquare";
  if (ps.materialBalance != materialBalanceOf(p)) return "materialBalance";
  if (ps.material[white] != nonPawnMaterial(p, 0)) return "whiteMaterial";
  if (ps.material[black] != nonPawnMaterial(p, 1)) return "blackMaterial";
  if (ps.hashKey != computeHashKey(p, side, ps.epSquare, ps.castleRights)) return "hashKey";
  if (ps.pawnKey != computePawnKey(p)) return "pawnKey";
  // A right held is a king and a rook on the squares its castling moves.
  if (castlingRightsStanding(p, b.castling, ps.castleRights) != ps.castleRights)
    return "castling right without its king and rook";
  return "";
}

bool positionIsConsistent(const Board& b, int ply, int side) { return positionInconsistency(b, ply, side).empty(); }

bool positionCheck(const Board& b, int ply, int side) {
  const std::string problem = positionInconsistency(b, ply, side);
  if (problem.empty()) return true;
  fprintf(stderr, "inconsistent position at ply %d, side %d: %s\n", ply, side, problem.c_str());
  return false;
}

// Whether a side's men could stand on the board in a game: at most eight
// pawns, and no more pieces beyond the original set than pawns have been lost.
static bool materialPossible(const Position& p, Side side) {
  const int pawns = popCount(pieceSet(p, side, pawn));
  const int extra[4] = {popCount(pieceSet(p, side, queen)) - 1, popCount(pieceSet(p, side, rook)) - 2,
                        popCount(pieceSet(p, side, bishop)) - 2, popCount(pieceSet(p, side, knight)) - 2};
  int promoted = 0;
  for (int e : extra)
    if (e > 0) promoted += e;
  return pawns <= 8 && promoted <= 8 - pawns;
}

// Names a king count other than one: "no white king", "two black kings".
static const char* kingCountProblem(Side side, int count) {
  static const char* const none[2] = {"no white king", "no black king"};
  static const char* const two[2] = {"two white kings", "two black kings"};
  static const char* const more[2] = {"more than two white kings", "more than two black kings"};
  return count == 0 ? none[side] : count == 2 ? two[side] : more[side];
}

const char* positionProblem(const Board& b) {
  const Position& p = b.position;
  const PlyState& ps = b.plyStack[1];
  const int whiteKings = popCount(p.whiteKing), blackKings = popCount(p.blackKing);
  if (whiteKings != 1) return kingCountProblem(white, whiteKings);
  if (blackKings != 1) return kingCountProblem(black, blackKings);
  if (ps.kingSquare[white] != firstSquare(p.whiteKing) || ps.kingSquare[black] != firstSquare(p.blackKing))
    return "the king squares do not match the kings";
  if ((p.whitePawns | p.blackPawns) & lastRanks) return "a pawn on the first or last rank";
  // More men than a game can have would let the capture searches grow
  // without bound.
  if (!materialPossible(p, white) || !materialPossible(p, black)) return "more men than a game can have";
  const Side notToMove = p.sideToMove ^ 1;
  const Square k = kingSquareOf(ps, notToMove);
  if (attackedBy(p, p.sideToMove, k)) return "the side not to move is in check";
  return nullptr;
}

bool positionIsPlayable(const Board& b) { return positionProblem(b) == nullptr; }
