#include "eval_test_support.h"

#include <cctype>
#include <sstream>

#include "board/fen.h"
#include "board/makemove.h"
#include "board/masks.h"
#include "board/movegen.h"
#include "board/plystate.h"
#include "eval/evalstate.h"
#include "eval/evaluate.h"
#include "test_support.h"

std::string mirrorFen(const std::string& fen) {
  std::istringstream in(fen);
  std::string board, side, rights, ep;
  in >> board >> side >> rights >> ep;
  std::vector<std::string> ranks;
  std::stringstream rankStream(board);
  std::string rank;
  while (std::getline(rankStream, rank, '/')) ranks.push_back(rank);
  std::string out;
  for (size_t i = ranks.size(); i-- > 0;) {
    for (char c : ranks[i]) out += std::isalpha((unsigned char)c) ? char(c ^ 32) : c;
    if (i) out += '/';
  }
  out += side == "w" ? " b " : " w ";
  std::string mirroredRights;
  for (char c : std::string("KQkq"))
    if (rights.find(char(c ^ 32)) != std::string::npos) mirroredRights += c;
  out += mirroredRights.empty() ? "-" : mirroredRights;
  out += ' ';
  if (ep.size() == 2) {
    out += ep[0];
    out += char('1' + ('8' - ep[1]));
  } else {
    out += "-";
  }
  return out + " 0 1";
}

// Legal moves of the side to move at ply, in generation order.
static std::vector<Move> legalMoves(int ply) {
  const Side side = game.board.position.sideToMove;
  generateAllMoves(game.board, side, ply);
  std::vector<Move> moves(game.board.moveList[ply] + 1, game.board.moveList[ply] + 1 + game.board.moveList[ply][0]);
  std::vector<Move> legal;
  for (Move m : moves) {
    if (makeMove(game.board, side, m, ply)) legal.push_back(m);
    unmakeMove(game.board, side, m, ply);
  }
  return legal;
}

std::vector<std::string> variedPositions(std::vector<int>* treeScores) {
  const int walksPerPosition = 3;
  const int walkLength = 3;
  std::vector<std::string> fens;
  unsigned long long seed = 12345;
  for (const auto& c : loadPerftSuite()) {
    fens.push_back(c.fen);
    if (treeScores) {
      setUp(c.fen);
      treeScores->push_back(evaluate(gameEval(), white, 1, -infinityScore, infinityScore));
    }
    for (int walk = 0; walk < walksPerPosition; walk++) {
      if (!setUp(c.fen)) break;
      Move played[8];
      int ply = 1;
      for (; ply <= walkLength; ply++) {
        const std::vector<Move> moves = legalMoves(ply);
        if (moves.empty()) break;
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        const Move m = moves[(seed >> 33) % moves.size()];
        const Side side = game.board.position.sideToMove;
        makeMove(game.board, side, m, ply);
        game.board.position.sideToMove = side ^ 1;
        played[ply] = m;
        fens.push_back(writeFen(game.board, ply + 1));
        if (treeScores) treeScores->push_back(evaluate(gameEval(), white, ply + 1, -infinityScore, infinityScore));
      }
      for (int back = ply - 1; back >= 1; back--) {
        game.board.position.sideToMove ^= 1;
        unmakeMove(game.board, game.board.position.sideToMove, played[back], back);
      }
    }
  }
  return fens;
}

bool setUpForTerms(const std::string& fen) {
  if (!setUp(fen)) return false;
  gameEval().mgScore = gameEval().egScore = 0;
  gameEval().scale[white] = gameEval().scale[black] = 64;
  gameEval().kingSq[white] = game.board.plyStack[1].kingSquare[white];
  gameEval().kingSq[black] = game.board.plyStack[1].kingSquare[black];
  gameEval().allPawns = game.board.position.whitePawns | game.board.position.blackPawns;
  gameEval().passedFiles[white] = gameEval().passedFiles[black] = 0;
  gameEval().kingZone[white] = gameEval().kingZone[black] = 0;
  gameEval().attackOn[white] = gameEval().attackOn[black] = false;
  return true;
}
