// A game's review as lichess makes it, from the score of every position:
// the winning chances, the marks of inaccuracies, mistakes and blunders,
// the centipawn loss and the accuracy of each player.
#pragma once

#include <string>
#include <vector>

#include "board/types.h"

// A position's score from white's point of view.
struct WhiteScore {
  bool mate;        // a forced mate, moves long
  int centipawns;   // the score; for a mate the ceiling (mateCentipawns) with the sign of the side that mates
  int moves;        // a mate's length in moves; 0 when the side to move is checkmated
};

// The centipawns a mate counts as, and the bound of every score, in the
// win percentages and the centipawn loss (lichess's ceiling).
const int mateCentipawns = 1000;

// The marks of a move, best to worst.
enum MoveMark { noMark, inaccuracy, mistake, blunder };
const int moveMarkCount = 4;

// One player's summary of a game.
struct PlayerReview {
  int moves = 0;                      // moves judged
  int marks[moveMarkCount] = {};      // moves of each mark: [mark]
  double averageLoss = 0;             // average centipawn loss
  double accuracy = 0;                // lichess's game accuracy, 0 to 100
};

// Lichess's winning chances of a score in centipawns, -1 to 1:
// 2 / (1 + exp(-0.00368208 cp)) - 1.
double winningChances(int centipawns);
// Lichess's win percentage of white, 0 to 100: 50 + 50 winning chances of the
// score bound to the ceiling, a mate at the ceiling.
double winPercent(const WhiteScore& score);
// The mark of a move by mover that took the position from before to after,
// by lichess's rule: between scores in centipawns, a drop of the mover's
// winning chances of 0.1, 0.2 or 0.3; a mate against the mover that appears,
// or a mate of the mover's that is lost, by the score on the other side of
// it (below -999, -700 or else; above 999, 700 or else).
MoveMark judgeMove(const WhiteScore& before, const WhiteScore& after, Side mover);
// The centipawns mover lost by the move, 0 when none, the scores bound to
// the ceiling and mates at it.
int centipawnLoss(const WhiteScore& before, const WhiteScore& after, Side mover);
// The accuracy of a move by its mover's win percentages before and after it
// (lichess: 103.1668 e^(-0.04354 drop) - 3.1669, plus 1, from 0 to 100; 100
// when the percentage does not drop).
double moveAccuracy(double before, double after);
// The reviews of white and black ([side]) of a game whose positions scored
// scores[0 .. n], the first move's mover first, and whose moves got marks[0 ..
// n - 1]. The accuracy is lichess's: for each player the mean of the
// harmonic mean of its moves' accuracies and their mean weighted by the
// volatility of the win percentages around each move.
void reviewPlayers(const std::vector<WhiteScore>& scores, const std::vector<MoveMark>& marks, Side firstMover,
                   PlayerReview reviews[2]);
// The glyph of a mark as a move's suffix ("?!", "?", "??"; empty for none).
const char* markGlyph(MoveMark mark);
// The NAG of a mark (6, 2 or 4; 0 for none).
int markNag(MoveMark mark);
// The name of a mark ("Inaccuracy", "Mistake", "Blunder").
const char* markName(MoveMark mark);
// What lichess's comment says of a marked move: "Checkmate is now
// unavoidable" when a mate against the mover appeared, "Lost forced
// checkmate sequence" when the mover's mate was lost, else the mark's name.
std::string markVerdict(const WhiteScore& before, const WhiteScore& after, Side mover, MoveMark mark);
// A score as lichess's mark comment shows it: "0.35", "-1.20", "Mate in 3".
std::string scoreWords(const WhiteScore& score);
