// Evaluation speed: evaluations per second over the positions of an EPD or
// perft-suite file (the FEN before the first ';' of each line), in a tight
// loop with the pawn hash warm.
//   evalbench <file> [rounds]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "board/output.h"
#include "board/types.h"
#include "eval/evaluate.h"
#include "search/init.h"
#include "search/search.h"
#include "shell/fen.h"
#include "shell/shellstate.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: evalbench <positions file> [rounds]\n");
    return 2;
  }
  const long rounds = argc > 2 ? std::atol(argv[2]) : 20000;
  std::vector<std::string> fens;
  std::ifstream in(argv[1]);
  std::string line;
  while (std::getline(in, line)) {
    const std::string fen = line.substr(0, line.find(';'));
    if (!fen.empty()) fens.push_back(fen);
  }
  if (fens.empty() || rounds < 1) {
    std::fprintf(stderr, "no positions\n");
    return 1;
  }

  std::string sink;
  outputCapture = &sink;
  initTables();
  // The main search thread's board and evaluation state, with its pawn hash.
  SearchThread& t = mainThread();
  resizePawnHashes();

  // Each position is set up once and evaluated `rounds` times for the side to
  // move with the full window; the first call fills the pawn hash entry.
  long long evaluations = 0;
  long long checksum = 0;
  double seconds = 0;
  for (const std::string& fen : fens) {
    if (!setUpGamePosition(fen)) continue;
    copyRootPosition(t.board, game.board);
    const Side side = t.board.position.sideToMove;
    checksum += evaluate(t.eval, side, 1, -32700, 32700);
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < rounds; i++) checksum += evaluate(t.eval, side, 1, -32700, 32700);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    evaluations += rounds;
  }
  outputCapture = nullptr;
  std::printf("%lld evaluations of %zu positions in %.3f s: %.0f per second (checksum %lld)\n", evaluations,
              fens.size(), seconds, evaluations / seconds, checksum);
  return 0;
}
