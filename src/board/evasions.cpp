#include "board/evasions.h"

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/check.h"
#include "board/exchange.h"
#include "board/makemove.h"
#include "board/masks.h"
#include "board/movegen.h"
#include "board/plystate.h"

// Appends every promotion of a pawn move, or the move itself when it does not
// reach the last rank.
static inline void appendPawnMove(Move* row, Move m) {
  if (!(squareMask[moveTo(m)] & lastRanks)) return appendMove(row, m);
  for (int i = 0; i < 4; i++) appendMove(row, m | promotionFlag | ((Move)promotionOrder[i] << 24));
}

void generateEvasions(Board& b, Side side, int ply) {
  ASSERT(generatorArguments(side, ply));
  Position& p = b.position;
  Move* row = b.tacticalList[ply];
  row[0] = 0;
  const Side opponent = side ^ 1;
  const Square kingSquare = kingSquareOf(b.plyStack[ply], side);
  const Bitboard own = sidePieces(p, side);
  const Bitboard enemy = sidePieces(p, opponent);

  const Bitboard checkers = attackersOf(p, kingSquare) & enemy;
  const int checks = popCount(checkers);

  // King moves, judged with the king lifted off the board so that squares
  // further along a checking line count as attacked.
  toggleOccupancy(p, kingSquare);
  for (Bitboard t = kingAttacks[kingSquare] & ~own; t; t = clearFirst(t)) {
    Square to = firstSquare(t);
    if (!attackedBy(p, opponent, to)) appendMove(row, plainMoveWord(p, side, kingSquare, to, king));
  }
  toggleOccupancy(p, kingSquare);

  if (checks != 1) return;

  const Square checker = firstSquare(checkers);
  const int checkerType = pieceTypeOf(p, opponent, checker);
  Bitboard targets = squareMask[checker];
  if (checkerType >= bishop && checkerType <= queen) targets |= between[kingSquare][checker];

  for (int type = knight; type <= queen; type++) {
    for (Bitboard pieces = pieceSet(p, side, type); pieces; pieces = clearFirst(pieces)) {
      Square from = firstSquare(pieces);
      if (isPinned(p, side, kingSquare, from)) continue;
      for (Bitboard reach = pieceAttacks(p, type, from) & targets; reach; reach = clearFirst(reach))
        appendMove(row, plainMoveWord(p, side, from, firstSquare(reach), type));
    }
  }

  // Pawn captures: of the checker, or en passant when it blocks or removes
  // the checking pawn that has just made its double step.
  const Bitboard pawns = pieceSet(p, side, pawn);
  Bitboard captureTargets = enemy & targets;
  Bitboard epTarget = 0;
  const int ep = b.plyStack[ply].epSquare;
  if (ep > 0 && ep < 64) {
    Square behind = side == white ? ep - 8 : ep + 8;
    if ((targets & squareMask[ep]) || checker == behind) epTarget = squareMask[ep];
  }
  for (int pass = 0; pass < 2; pass++) {
    int delta;
    Bitboard toSet = pawnCaptureSquares(pawns, side, pass == 1, delta);
    for (toSet &= captureTargets | epTarget; toSet; toSet = clearFirst(toSet)) {
      Square to = firstSquare(toSet);
      Square from = to - delta;
      if (isPinned(p, side, kingSquare, from)) continue;
      if (squareMask[to] & captureTargets) {
        appendPawnMove(row, plainMoveWord(p, side, from, to, pawn));
      } else {
        appendMove(row, makeMoveWord(from, to, pawn, pawn, 0) | captureFlag | enPassantFlag);
      }
    }
  }

  // Blocking pushes.
  const Bitboard empty = ~p.occupied;
  const int step = side == white ? 8 : -8;
  const Bitboard singles = pawnSingleSteps(pawns, side, empty);
  for (Bitboard t = singles & targets; t; t = clearFirst(t)) {
    Square to = firstSquare(t);
    Square from = to - step;
    if (isPinned(p, side, kingSquare, from)) continue;
    appendPawnMove(row, makeMoveWord(from, to, pawn, 0, 0));
  }
  const Bitboard doubles = pawnDoubleSteps(singles, side, empty);
  for (Bitboard t = doubles & targets; t; t = clearFirst(t)) {
    Square to = firstSquare(t);
    Square from = to - 2 * step;
    if (isPinned(p, side, kingSquare, from)) continue;
    appendMove(row, makeMoveWord(from, to, pawn, 0, 0));
  }
}

void generateChecks(Board& b, Side side, int ply, Bitboard whiteTargets, Bitboard blackTargets) {
  ASSERT(generatorArguments(side, ply));
  const Position& p = b.position;
  Move* row = b.tacticalList[ply];
  int* scores = b.tacticalScore[ply];
  row[0] = 0;
  const Side opponent = side ^ 1;
  const Square enemyKing = kingSquareOf(b.plyStack[ply], opponent);
  const Bitboard own = sidePieces(p, side);
  const Bitboard enemy = sidePieces(p, opponent);
  const Bitboard targetSet = side == white ? blackTargets : whiteTargets;
  const Bitboard allowed = ~p.occupied | (enemy & ~targetSet);

  const Bitboard knightChecks = knightAttacks[enemyKing];
  const Bitboard bishopChecks = bishopAttacks(p, enemyKing);
  const Bitboard rookChecks = rookAttacks(p, enemyKing);
  const Bitboard pawnChecks =
      pawnAttacks[side ^ 1][enemyKing];

  auto add = [&](Move m, int score) {
    if (row[0] < (Move)maxMovesPerPly) {
      row[++row[0]] = m;
      scores[row[0]] = score;
    }
  };

  for (int type = knight; type <= queen; type++) {
    const Bitboard checkSquares =
        type == knight ? knightChecks
                       : type == bishop ? bishopChecks : type == rook ? rookChecks
                                                                      : (bishopChecks | rookChecks);
    for (Bitboard pieces = pieceSet(p, side, type); pieces; pieces = clearFirst(pieces)) {
      Square from = firstSquare(pieces);
      bool uncovering = type != queen && isPinned(p, opponent, enemyKing, from);
      Bitboard reach = pieceAttacks(p, type, from) & (uncovering ? ~own : (checkSquares & allowed));
      for (; reach; reach = clearFirst(reach))
        add(plainMoveWord(p, side, from, firstSquare(reach), type), uncovering ? discoveredCheckMark : 0);
    }
  }

  const Bitboard seventh = rankSquares(side == white ? 6 : 1);
  const int step = side == white ? 8 : -8;
  for (Bitboard pawns = pieceSet(p, side, pawn) & ~seventh; pawns; pawns = clearFirst(pawns)) {
    Square from = firstSquare(pawns);
    bool uncoveringPiece = isPinned(p, opponent, enemyKing, from);
    bool uncovering = uncoveringPiece && (from & 7) != (enemyKing & 7);
    int score = uncovering ? discoveredCheckMark : 0;
    Square ahead = from + step;
    if (ahead < 0 || ahead > 63) continue;
    if (!(p.occupied & squareMask[ahead])) {
      if (uncovering || (pawnChecks & squareMask[ahead]))
        add(makeMoveWord(from, ahead, pawn, 0, 0), score);
      const int startRank = side == white ? 1 : 6;
      Square twoAhead = ahead + step;
      if ((from >> 3) == startRank && !(p.occupied & squareMask[twoAhead]) &&
          (uncovering || (pawnChecks & squareMask[twoAhead])))
        add(makeMoveWord(from, twoAhead, pawn, 0, 0), score);
    }
    for (int pass = 0; pass < 2; pass++) {
      int fileStep = pass == 0 ? -1 : 1;
      if ((pass == 0 && (from & 7) == 0) || (pass == 1 && (from & 7) == 7)) continue;
      Square to = from + step + fileStep;
      if (!(enemy & squareMask[to])) continue;
      if (uncoveringPiece) {
        add(plainMoveWord(p, side, from, to, pawn), discoveredCheckMark);
      } else if ((pawnChecks & squareMask[to]) && !(targetSet & squareMask[to])) {
        add(plainMoveWord(p, side, from, to, pawn), 0);
      }
    }
  }
}
