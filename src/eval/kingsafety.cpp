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

int whiteShelterPenalty(int ply) {
  const int kf = fileNumber[whiteKingSq];
  if (kf >= 6) return whiteShelter[shelterKingside];
  if (kf <= 3) return whiteShelter[shelterQueenside];
  if (kf == 4) return whiteShelter[shelterDFile];
  // King on the e-file: halfway towards the best wing it may still castle to.
  const int c = whiteShelter[shelterEFile];
  int d = c;
  const int rights = plyStack[ply].castleRights;
  if ((rights & 1) && whiteShelter[shelterKingside] < d) d = whiteShelter[shelterKingside];
  if ((rights & 2) && whiteShelter[shelterQueenside] < d) d = whiteShelter[shelterQueenside];
  return (c + d) / 2;
}

int blackShelterPenalty(int ply) {
  const int kf = fileNumber[blackKingSq];
  if (kf >= 6) return blackShelter[shelterKingside];
  if (kf <= 3) return blackShelter[shelterQueenside];
  if (kf == 4) return blackShelter[shelterDFile];
  const int c = blackShelter[shelterEFile];
  int d = c;
  const int rights = plyStack[ply].castleRights;
  if ((rights & 4) && blackShelter[shelterKingside] < d) d = blackShelter[shelterKingside];
  if ((rights & 8) && blackShelter[shelterQueenside] < d) d = blackShelter[shelterQueenside];
  return (c + d) / 2;
}

int attackBonus(int weight, int attackers) {
  if (attackers > maxAttackerIndex) attackers = maxAttackerIndex;
  if (attackers < 0) attackers = 0;
  return weight * attackWeightFactor * kingAttackScale[attackers] / 256;
}

void evaluateKings(int ply) {
  const Position& p = position;
  const PlyState& ps = plyStack[ply];
  const Square wk = whiteKingSq, bk = blackKingSq;

  // 1. Attack flags.
  whiteAttackOn = p.whiteQueens && ps.whiteMaterial > attackMinUnits;
  blackAttackOn = p.blackQueens && ps.blackMaterial > attackMinUnits;

  // 2. Endgame king tables by where the pawns stand.
  const bool queenside = allPawns & queensideFiles;
  const bool kingside = allPawns & kingsideFiles;
  if (!queenside && kingside)
    egScore += pstKingEgKingside[wk] - pstKingEgQueenside[63 - bk];
  else if (queenside && !kingside)
    egScore += pstKingEgQueenside[wk] - pstKingEgKingside[63 - bk];
  else
    egScore += pstKingEgBothWings[wk] - pstKingEgBothWings[63 - bk];

  // 3. Middlegame king table.
  mgScore += pstKingMg[wk] - pstKingMg[63 - bk];

  // 4. King zones.
  whiteKingZone = kingAttacks[wk] | squareMask[wk];
  blackKingZone = kingAttacks[bk] | squareMask[bk];

  // 5. Pawn shelter, only against an attack that counts.
  if (blackAttackOn) mgScore -= whiteShelterPenalty(ply);
  if (whiteAttackOn) mgScore += blackShelterPenalty(ply);

  // 6. Rook shut in by its own king.
  if (rankNumber[wk] == 1 && (whiteRookTrapMask[fileOf[wk]] & p.whiteRooks)) mgScore -= shutInRookPenalty;
  if (rankNumber[bk] == 8 && (blackRookTrapMask[fileOf[bk]] & p.blackRooks)) mgScore += shutInRookPenalty;

  // 7. Back rank shut by the king's own pawns.
  if ((p.whiteRooks | p.whiteQueens) && rankNumber[bk] == 8) {
    const Bitboard front = kingAttacks[bk] & rankMask[6];
    if ((front & p.blackPawns) == front) mgScore += backRankBonus;
  }
  if ((p.blackRooks | p.blackQueens) && rankNumber[wk] == 1) {
    const Bitboard front = kingAttacks[wk] & rankMask[1];
    if ((front & p.whitePawns) == front) mgScore -= backRankBonus;
  }
}
