#include "datagen/gamepositions.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "board/fen.h"
#include "board/san.h"
#include "common/textdata.h"
#include "datagen/datafile.h"
#include "datagen/packed.h"
#include "datagen/selfplay.h"
#include "shell/fen.h"
#include "shell/gamemove.h"
#include "shell/pgn.h"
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

// A game's result for white (0 lost, 1 drawn, 2 won), -1 for a game without one.
static int gameResult(const PgnGame& pgn) {
  const std::string r = pgn.result.empty() || pgn.result == "*" ? pgnTag(pgn, "Result") : pgn.result;
  if (r == "1-0") return 2;
  if (r == "0-1") return 0;
  return r == "1/2-1/2" ? 1 : -1;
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
  long held = 0;
  std::string error;
  if (!trimDataFile(options.out, options.text, held, error)) {
    err << "kalvo-datagen: " << error << "\n";
    return 1;
  }
  if (options.positions > 0 && held >= options.positions) {
    err << "kalvo-datagen: " << options.out << " already holds " << held << " positions\n";
    return 0;
  }
  FILE* out = fopen(options.out.c_str(), "ab");
  if (!out) {
    err << "kalvo-datagen: cannot write " << options.out << ": " << strerror(errno) << "\n";
    return 1;
  }
  initSelfPlay();
  // found: the positions of the games so far that the file takes, those it
  // held already included.
  long found = 0, written = 0, unscored = 0, games = 0, used = 0;
  bool full = false, failed = false;
  for (size_t f = 0; f < inputs.size() && !full && !failed; f++) {
    PgnReader reader;
    startPgnReader(reader, inputs[f]);
    PgnGame pgn;
    while (!full && !failed && nextPgnGame(reader, pgn)) {
      games++;
      const int result = gameResult(pgn);
      const std::string fen = pgnTag(pgn, "FEN");
      if (result < 0 || !setUpGamePosition(fen.empty() ? startPositionFen : fen)) continue;
      used++;
      std::string bytes;
      for (size_t k = 0; k < pgn.moves.size(); k++) {
        int status = sanFound;
        const Move move = moveFromSan(game.board, pgn.moves[k], status);
        if (move == 0) {
          err << options.inputs[f] << ":" << pgn.moveLines[k] << ": " << sanStatusText(status) << " \""
              << pgn.moves[k] << "\"; the rest of the game is left out\n";
          break;
        }
        if ((int)k >= options.skipPlies && quietGamePosition(move)) {
          // The comment's score is the mover's: white's view for the file.
          int score = 0;
          const bool scored = (options.scores || !options.text) && scoreFromComment(pgn.comments[k], score);
          if (game.board.position.sideToMove == black) score = -score;
          if (!options.text && !scored) {
            unscored++;
          } else if (++found > held) {
            if (options.text) {
              bytes += textDataLine(writeFen(game.board, 1), result, scored, score) + "\n";
            } else {
              const PackedPosition r = packPosition(game.board, 1, score, result);
              bytes.append((const char*)&r, sizeof r);
            }
            written++;
            if (options.positions > 0 && held + written >= options.positions) {
              full = true;
              break;
            }
          }
        }
        playGameMove(move);
      }
      failed = fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size();
    }
    for (const PgnProblem& p : reader.problems)
      err << options.inputs[f] << ":" << p.line << ": " << p.message << "\n";
  }
  failed = failed || fflush(out) != 0 || ferror(out);
  if (fclose(out) != 0 || failed) {
    err << "kalvo-datagen: error writing " << options.out << ": " << strerror(errno) << "\n";
    return 1;
  }
  err << "games " << games << " (with a result " << used << "), positions " << written << " written";
  if (held > 0) err << " after the " << held << " the file held";
  if (unscored > 0) err << "; " << unscored << " without a recorded score left out (--text writes them)";
  err << "\n";
  return 0;
}
