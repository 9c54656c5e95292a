// What one search thread owns, and the threads of a search: the main thread
// (the caller of think, which prints and decides) and its helpers, which
// search the same root through the shared transposition table.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/board.h"
#include "board/types.h"
#include "eval/accumulator.h"
#include "eval/evalstate.h"
#include "search/report.h"
#include "search/root.h"
#include "search/scores.h"

// Plies 0..maxPly keep the moves the picker handed out.
const int orderingPlies = maxPly + 1;
// Records 0..maxPly + 1 of the search, one beside each record of the
// board's ply stack, so that every ply a board record is indexed with has
// its search record too.
const int searchPlies = plyStackSize;
// A move's piece and destination in one index: pieceIndexOf(side, type) * 64 + to
// (ordering.h).
// Record 0 and null moves hold noPieceTo.
const int noPieceTo = -1;
// Threads of a new engine, and the most the Threads option takes.
const int defaultSearchThreads = 1;
const int maxSearchThreads = 256;
// Entries of each correction table of the static evaluation (a power of two).
const int correctionEntries = 16384;

// What the search keeps of one ply of the line it is on, record ply for
// the node at ply; the board's PlyState holds the position.
//   Written by makeSearchMove and makeSearchNull (searchmove.h) at the ply
//   they move from (the null move also empties bestMove of the next record):
//     currentMove, pieceTo
//   Written by them in the next record: accumulatorReady (false: the
//   accumulator waits for the move into the record, made when the position
//   is evaluated); by plyAccumulator (searchmove.h) and at the root by
//   setRootAccumulator (while the network is on): accumulator, accumulatorReady
//   Written by the node procedures and the move picker:
//     hashMove, bestMove, excludedMove, killers, staticEval, pickStage, pickNext
// Cleared at the start of each search (clearKillers): hashMove,
// excludedMove, killers, pieceTo.
struct SearchPly {
  Move currentMove;     // move being searched from this ply, 0 for the null move
  int pieceTo;          // currentMove as a piece-to index, noPieceTo for the null move and for record 0
  Move hashMove;        // move suggested by the table or by internal deepening
  Move bestMove;        // best move found so far at this ply
  Move excludedMove;    // the move a singularity search leaves out, 0 for none
  Move killers[2];      // two quiet moves that cut off at this ply, the newest first
  int staticEval;       // full static evaluation of the node, noEvaluation in check
  int pickStage;        // 0 = this node's moves are not generated yet
  int pickNext;         // first row entry the picker has not handed out
  Accumulator accumulator;   // the network's first layer for the position at this ply
  bool accumulatorReady;     // accumulator holds this ply's position, not an earlier one's
};

// What a thread learns of moves from the cutoffs of its searches, kept from
// one search of a game to the next (aged) and read by the move pickers and
// the pruning (ordering.cpp). clearHistories empties it as a whole and
// ageHistories halves what ages; a new table is a field here, a line in
// ageHistories when it ages, and its reads and writes.
struct Histories {
  int16_t main[2][64][64];                 // quiet moves that cut off (+) or were passed over (-): [side][from][to]
  int16_t continuation[12 * 64][12 * 64];  // the same, after a move one or two plies earlier: [earlier piece-to][piece-to]
  int16_t capture[12][64][7];              // captures that cut off or were passed over: [piece][to][captured type]
  Move counterMoves[12 * 64];              // the quiet move that last refuted a move: [its piece-to]; not aged
  int cutoffCount[6][64];                  // quiet cutoffs made by such moves: [type - 1][to]
  int failCount[6][64];                    // such quiet moves tried before another cut off: [type - 1][to]
  // Where searches found the static evaluation wrong (correction.cpp); not aged.
  int16_t pawnCorrection[2][correctionEntries];        // [side to move][pawn structure]
  int16_t pieceCorrection[2][2][correctionEntries];    // [side to move][colour][that colour's pieces and king]
};

struct SearchThread {
  int id;                                    // 0 for the main thread
  Board board;                               // the root copied in, then every make and unmake
  EvalState eval;                            // evaluating board, with the thread's pawn hash

  // Move ordering (ordering.cpp).
  Histories histories;                       // what the cutoffs taught, across the searches of a game
  Move triedMoves[orderingPlies][moveRowSize];   // moves handed out at the current node: [ply][1..triedCount]
  int triedCount[orderingPlies];             // entries of triedMoves in use: [ply]

  // The line being searched, one record per ply (alphabeta.cpp, quiesce.cpp,
  // think.cpp, ordering.cpp).
  SearchPly plies[searchPlies];              // [ply]

  // Principal variation (pv.cpp).
  Move pvTable[pvRows][pvRows];              // best line from each ply: [ply][ply .. pvLength[ply]]
  int pvLength[pvRows];                      // index of the last entry of each row, ply - 1 when empty

  // The root (think.cpp, pv.cpp).
  RootState root;
  int iterationDepth;                        // depth of the iteration in progress, which the node search also reads
  uint64_t tbHits;                           // successful probes of the engine's own and of the Syzygy tables
  int selDepth;                              // the deepest ply a move of this iteration reached (searchmove.h)

  // What the main thread reads of a helper while it runs.
  std::atomic<uint64_t> nodesSoFar;          // the board's node count, published at every check
  std::atomic<int> selDepthSoFar;            // selDepth, published at every check

  // The network's last accumulator of each king view (searchmove.h), emptied at the root.
  AccumulatorCache accumulatorCache;
};

// Sets the number of threads (1 .. maxSearchThreads): each new thread gets
// cleared tables and a pawn hash of the configured size. Only between searches.
void setSearchThreads(int count);
// The main thread's record (its board holds the last search's root).
SearchThread& mainThread();
// Nodes of the search in progress over every thread (helpers as last published).
uint64_t searchNodes();
// The deepest ply reached over every thread in its iteration (helpers as
// last published).
int searchSelDepth();
// Starts every helper on one round of helperSearch, each on its own record
// (whose root the caller has set up); each searches until searchPool.stop
// is set.
void startHelpers(void (*helperSearch)(SearchThread& helper));
// Sets searchPool.stop and waits until every helper has left its search.
void stopHelpers();
// Reallocates every thread's pawn hash table to the configured size.
void resizePawnHashes();
// Empties the transposition table and every thread's pawn hash.
void clearHashTables();
// Clears killers, history and hash moves of every thread.
void clearSearchTables();
// Ends the helper threads (before the program exits).
void shutdownSearchThreads();
