// The root of one thread's search in one record: its moves, the lines it
// shows, and what iterative deepening has learnt of them (think.cpp), with
// the one reset every search and every helper starts from.
#pragma once

#include "board/board.h"
#include "board/types.h"
#include "search/report.h"

// Rows and columns of the triangular principal-variation table.
const int pvRows = maxPly + 2;
// Most lines one search shows (MultiPV).
const int maxMultiPv = 256;

// A legal root move and the capture search's score of it, the key of the
// list's first order.
struct RootMove {
  Move move;
  int score;
};

// One of the lines a search shows when it shows several: its score, the
// iteration that found it, the deepest ply reached then, and its moves from
// the root.
struct RootLine {
  int score;
  LineBound bound;                           // exact, or a lower bound when the iteration stopped above its window
  int depth;
  int selDepth;
  int length;                                // moves[1 .. length]; 0 before the line is first found
  Move moves[pvRows];
};

// Written by the thread that searches the root (the main thread's also read
// by think's caller through its result); resetRoot empties it.
struct RootState {
  // The root moves, in the order they are searched: by the capture search's
  // scores at first, then each iteration's best first (moveToIndex).
  RootMove moves[maxMovesPerPly];
  int moveCount;

  // The lines.
  int multiPv;                               // lines searched: 1, or up to the root moves (main thread)
  int shownLines;                            // lines shown: multiPv, or the fewer asked when a limited strength searches more
  int pvIndex;                               // the line being searched; the root moves before its index are the better lines'
  RootLine lines[maxMultiPv];                // the lines when there are several, best first after each iteration
  RootLine previousLines[maxMultiPv];        // lines as the last iteration left them, for one that stop cuts short
  Move line[pvRows];                         // the line of the move to play, its reply second (keepRootLine): [1 .. lineLength]
  int lineLength;

  // What the iterations found.
  int finishedDepth;                         // the deepest iteration that ran to its end, 0 for none
  Move bestMove;                             // the move of the last iteration that found one
  int score;                                 // its score
  LineBound bound;                           // what score is: exact, or a lower bound from above the window
  bool foundMove;                            // the iteration in progress has set bestMove and score
  bool mateFound;                            // an iteration scored a mate in one
  bool failLow;                              // the first root move fell below the last score by the margin
  bool lastIterationFailLow;                 // failLow of the last finished iteration
  bool researched;                           // a later root move beat the null window this iteration
  int bestMoveStability;                     // iterations in a row whose best move stayed the same
  int windowFailures;                        // iterations searched again in a wider window, this search
  bool easyMove;                             // the capture search showed one clearly best root move
  bool egtbWin;                              // a distance-table probe at the root found a win
  bool egtbResolved;                         // a quiet root move was scored by the distance tables
  int syzygyScore;                           // the Syzygy outcome of the root as a score, noEvaluation when none
  const SearchReporter* reporter;            // where the main thread reports, nullptr for nowhere
};

// Empties a root: no moves, one line and none found, no iteration, no
// reporter.
void resetRoot(RootState& root);
// Moves a root move to index (from 0), keeping the order of the others; a
// move before that index is left where it is.
void moveToIndex(RootState& root, Move move, int index);
