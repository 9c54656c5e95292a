#include "eval/kingsafety.h"

#include "board/attacks.h"
#include "board/masks.h"
#include "board/plystate.h"
#include "eval/evalstate.h"
#include "eval/evaltables.h"
#include "eval/pstables.h"

static const int attackMinUnits = 9;         // units a side needs above this for its attack to count
static const int shutInRookPenalty = 65;
static const int backRankBonus = 8;
static const int attackWeightFactor = 20;
static const int maxAttackerIndex = 16;

int whiteShelterPenalty(EvalState& e, int ply) {
  const int kf = fileNumber[e.whiteKingSq];
  if (kf >= 6) return e.whiteShelter[shelterKingside];
  if (kf <= 3) return e.whiteShelter[shelterQueenside];
  if (kf == 4) return e.whiteShelter[shelterDFile];
  // King on the e-file: halfway towards the best wing it may still castle to.
  const int c = e.whiteShelter[shelterEFile];
  int d = c;
  const int rights = e.board->plyStack[ply].castleRights;
  if ((rights & 1) && e.whiteShelter[shelterKingside] < d) d = e.whiteShelter[shelterKingside];
  if ((rights & 2) && e.whiteShelter[shelterQueenside] < d) d = e.whiteShelter[shelterQueenside];
  return (c + d) / 2;
}

int blackShelterPenalty(EvalState& e, int ply) {
  const int kf = fileNumber[e.blackKingSq];
  if (kf >= 6) return e.blackShelter[shelterKingside];
  if (kf <= 3) return e.blackShelter[shelterQueenside];
  if (kf == 4) return e.blackShelter[shelterDFile];
  const int c = e.blackShelter[shelterEFile];
  int d = c;
  const int rights = e.board->plyStack[ply].castleRights;
  if ((rights & 4) && e.blackShelter[shelterKingside] < d) d = e.blackShelter[shelterKingside];
  if ((rights & 8) && e.blackShelter[shelterQueenside] < d) d = e.blackShelter[shelterQueenside];
  return (c + d) / 2;
}

int attackBonus(int weight, int attackers) {
  if (attackers > maxAttackerIndex) attackers = maxAttackerIndex;
  if (attackers < 0) attackers = 0;
  return weight * attackWeightFactor * kingAttackScale[attackers] / 256;
}

void evaluateKings(EvalState& e, int ply) {
  const Position& p = e.board->position;
  const PlyState& ps = e.board->plyStack[ply];
  const Square wk = e.whiteKingSq, bk = e.blackKingSq;

  // 1. Attack flags.
  e.whiteAttackOn = p.whiteQueens && ps.whiteMaterial > attackMinUnits;
  e.blackAttackOn = p.blackQueens && ps.blackMaterial > attackMinUnits;

  // 2. Endgame king tables by where the pawns stand.
  const bool queenside = e.allPawns & queensideFiles;
  const bool kingside = e.allPawns & kingsideFiles;
  if (!queenside && kingside)
    e.egScore += pstKingEgKingside[wk] - pstKingEgQueenside[63 - bk];
  else if (queenside && !kingside)
    e.egScore += pstKingEgQueenside[wk] - pstKingEgKingside[63 - bk];
  else
    e.egScore += pstKingEgBothWings[wk] - pstKingEgBothWings[63 - bk];

  // 3. Middlegame king table.
  e.mgScore += pstKingMg[wk] - pstKingMg[63 - bk];

  // 4. King zones.
  e.whiteKingZone = kingAttacks[wk] | squareMask[wk];
  e.blackKingZone = kingAttacks[bk] | squareMask[bk];

  // 5. Pawn shelter, only against an attack that counts.
  if (e.blackAttackOn) e.mgScore -= whiteShelterPenalty(e, ply);
  if (e.whiteAttackOn) e.mgScore += blackShelterPenalty(e, ply);

  // 6. Rook shut in by its own king.
  if (rankNumber[wk] == 1 && (whiteRookTrapMask[fileOf[wk]] & p.whiteRooks)) e.mgScore -= shutInRookPenalty;
  if (rankNumber[bk] == 8 && (blackRookTrapMask[fileOf[bk]] & p.blackRooks)) e.mgScore += shutInRookPenalty;

  // 7. Back rank shut by the king's own pawns.
  if ((p.whiteRooks | p.whiteQueens) && rankNumber[bk] == 8) {
    const Bitboard front = kingAttacks[bk] & rankMask[6];
    if ((front & p.blackPawns) == front) e.mgScore += backRankBonus;
  }
  if ((p.blackRooks | p.blackQueens) && rankNumber[wk] == 1) {
    const Bitboard front = kingAttacks[wk] & rankMask[1];
    if ((front & p.whitePawns) == front) e.mgScore -= backRankBonus;
  }
}
