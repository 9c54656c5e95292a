#include "datagen/gamepositions.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "board/fen.h"
#include "book/notation.h"
#include "datagen/packed.h"
#include "datagen/selfplay.h"
#include "shell/fen.h"
#include "shell/gamemove.h"
#include "shell/shellstate.h"

bool scoreFromComment(const std::string& comment, int& score) {
  size_t i = comment.find_first_not_of(" \t\r\n");
  if (i == std::string::npos) return false;
  int sign = 1;
  if (comment[i] == '+' || comment[i] == '-') sign = comment[i++] == '-' ? -1 : 1;
  if (i < comment.size() && comment[i] == 'M') {
    if (i + 1 >= comment.size() || !std::isdigit((unsigned char)comment[i + 1])) return false;
    score = sign * writtenScoreLimit;
    return true;
  }
  if (i >= comment.size() || !std::isdigit((unsigned char)comment[i])) return false;
  const char* start = comment.c_str() + i;
  char* end = nullptr;
  const double pawns = std::strtod(start, &end);
  // The number is followed by "/depth", a space or nothing.
  if (end == start || (*end != 0 && *end != '/' && *end != ' ') || !std::isfinite(pawns)) return false;
  const double cp = std::round(pawns * 100);
  score = sign * (int)(cp > writtenScoreLimit ? writtenScoreLimit : cp);
  return true;
}

// The label of a game's result, null for a game without one.
static const char* gameResultLabel(const PgnGame& pgn) {
  const std::string r = pgn.result.empty() || pgn.result == "*" ? pgnTag(pgn, "Result") : pgn.result;
  if (r == "1-0") return resultLabel(2);
  if (r == "0-1") return resultLabel(0);
  return r == "1/2-1/2" ? resultLabel(1) : nullptr;
}

int writeGamePositions(const GamePositionsOptions& options, std::ostream& err) {
  std::vector<std::ifstream> inputs(options.inputs.size());
  for (size_t i = 0; i < inputs.size(); i++) {
    inputs[i].open(options.inputs[i], std::ios::binary);
    if (!inputs[i]) {
      err << "kalvo-datagen: cannot read " << options.inputs[i] << "\n";
      return 1;
    }
  }
  FILE* out = fopen(options.out.c_str(), "wb");
  if (!out) {
    err << "kalvo-datagen: cannot write " << options.out << ": " << strerror(errno) << "\n";
    return 1;
  }
  initSelfPlay();
  long written = 0, games = 0, used = 0;
  bool full = false;
  for (size_t f = 0; f < inputs.size() && !full; f++) {
    PgnReader reader;
    startPgnReader(reader, inputs[f]);
    PgnGame pgn;
    while (!full && nextPgnGame(reader, pgn)) {
      games++;
      const char* label = gameResultLabel(pgn);
      const std::string fen = pgnTag(pgn, "FEN");
      if (!label || !setUpGamePosition(fen.empty() ? startPositionFen : fen)) continue;
      used++;
      std::string lines;
      for (size_t k = 0; k < pgn.moves.size(); k++) {
        int status = sanFound;
        const Move move = moveFromSan(game.board, pgn.moves[k], status);
        if (move == 0) {
          err << options.inputs[f] << ":" << pgn.moveLines[k] << ": " << sanStatusText(status) << " \""
              << pgn.moves[k] << "\"; the rest of the game is left out\n";
          break;
        }
        if ((int)k >= options.skipPlies && quietGamePosition(move)) {
          // The comment's score is the mover's: white's view for the line.
          std::string line = writeFen(game.board, 1) + label;
          int score = 0;
          if (options.scores && scoreFromComment(pgn.comments[k], score))
            line += " " + std::to_string(game.board.position.sideToMove == white ? score : -score);
          lines += line + "\n";
          written++;
          if (options.positions > 0 && written >= options.positions) {
            full = true;
            break;
          }
        }
        playGameMove(move);
      }
      if (fputs(lines.c_str(), out) < 0) break;
    }
    for (const PgnProblem& p : reader.problems)
      err << options.inputs[f] << ":" << p.line << ": " << p.message << "\n";
  }
  const bool failed = fflush(out) != 0 || ferror(out);
  if (fclose(out) != 0 || failed) {
    err << "kalvo-datagen: error writing " << options.out << ": " << strerror(errno) << "\n";
    return 1;
  }
  err << "games " << games << " (with a result " << used << "), positions " << written << "\n";
  return 0;
}
