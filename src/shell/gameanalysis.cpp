#include "shell/gameanalysis.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

#include "board/fen.h"
#include "board/makemove.h"
#include "board/numbers.h"
#include "board/san.h"
#include "search/scores.h"
#include "search/search.h"
#include "shell/fen.h"
#include "shell/gamemove.h"
#include "shell/shellstate.h"
#include "shell/thinking.h"

// A search limited by nodes or depth alone is bounded by a day, not by a clock.
static const int64_t untimedMilliseconds = 86400000;
// The Variant tag's names of chess and of Chess960, in lower case without
// spaces, dashes and underscores ("From Position" is lichess's name for a
// game of chess set up from a FEN).
static const char* const chessVariants[] = {"", "standard", "chess", "fromposition"};
static const char* const chess960Variants[] = {"chess960", "fischerandom", "fischerrandom", "960"};
// The largest move number a FEN's may be (far beyond any game).
static const int largestMoveNumber = 100000;

// A variant's name in lower case, without spaces, dashes and underscores.
static std::string variantKey(const std::string& name) {
  std::string key;
  for (char c : name)
    if (c != ' ' && c != '-' && c != '_') key += (char)std::tolower((unsigned char)c);
  return key;
}

static bool isOneOf(const std::string& key, const char* const* names, size_t count) {
  for (size_t i = 0; i < count; i++)
    if (key == names[i]) return true;
  return false;
}

// The move number in a FEN's sixth field; 1 when it has none or one no
// game reaches.
static int fenMoveNumber(const std::string& fen) {
  std::istringstream in(fen);
  std::string field;
  int number = 1;
  for (int i = 0; i < 6 && in >> field; i++)
    if (i == 5 && (!parseInt(field, number) || number < 1 || number > largestMoveNumber)) number = 1;
  return number;
}

// Why the move text at ply cannot be played: "move 14: Nf9 is not a legal
// move", "move 14...: ..." for black's.
static std::string moveProblem(int ply, const std::string& text, int status) {
  const char* why = status == sanUnreadable   ? "is not a move"
                    : status == sanAmbiguous ? "is ambiguous"
                                             : "is not a legal move";
  return "move " + std::to_string(ply / 2 + 1) + (ply % 2 ? "..." : "") + ": " + text + " " + why;
}

bool playGame(const PgnGame& pgn, PlayedGame& played) {
  played = PlayedGame();
  const std::string variant = pgnTag(pgn, "Variant");
  const std::string key = variantKey(variant);
  played.chess960 = isOneOf(key, chess960Variants, sizeof chess960Variants / sizeof *chess960Variants);
  if (!played.chess960 && !isOneOf(key, chessVariants, sizeof chessVariants / sizeof *chessVariants)) {
    played.problem = "the variant \"" + variant + "\" is neither chess nor Chess960";
    return false;
  }
  const std::string fen = pgnTag(pgn, "FEN");
  played.startFen = fen.empty() ? startPositionFen : fen;
  session.chess960 = played.chess960;
  const char* why = nullptr;
  if (!setUpGamePosition(played.startFen, &why)) {
    played.problem = "the FEN tag gives no position that can be played";
    if (why) played.problem += std::string(": ") + why;
    return false;
  }
  played.firstPly = 2 * (fenMoveNumber(played.startFen) - 1) + (game.board.position.sideToMove == black);
  for (size_t i = 0; i < pgn.moves.size(); i++) {
    int status = sanFound;
    const Move move = moveFromSan(game.board, pgn.moves[i], status);
    if (move == 0) {
      played.problem = moveProblem(played.firstPly + (int)i, pgn.moves[i], status);
      return false;
    }
    played.moves.push_back(move);
    playGameMove(move);
  }
  return true;
}

// A score of the search, for toMove, from white's point of view.
static WhiteScore whiteScore(int score, Side toMove) {
  WhiteScore s = {false, score, 0};
  if (score > mateZone || score < -mateZone) {
    const int moves = mateMoves(score);
    s = {true, moves > 0 ? mateCentipawns : -mateCentipawns, std::abs(moves)};
  }
  if (toMove == black) s.centipawns = -s.centipawns;
  return s;
}

// The moves line[1 .. length] from the game position in algebraic notation.
static std::vector<std::string> lineTexts(const Move* line, int length) {
  Board& b = game.board;
  Side side = b.position.sideToMove;
  std::vector<std::string> texts;
  int ply = 1;
  for (; ply <= length; ply++) {
    texts.push_back(sanText(b, side, ply, line[ply]));
    makeMove(b, side, line[ply], ply);
    side ^= 1;
  }
  while (--ply >= 1) {
    side ^= 1;
    unmakeMove(b, side, line[ply], ply);
  }
  return texts;
}

// Searches the game position with the limit.
static PositionAnalysis searchPosition(const AnalysisLimit& limit) {
  clearSearchLimits();
  searchPool.limits.nodes = limit.nodes;
  if (limit.depth > 0) searchPool.limits.depth = limit.depth;
  session.time.mode = fixedTimePerMove;
  session.time.moveTime = limit.moveTime > 0 ? limit.moveTime : untimedMilliseconds;
  session.time.overhead = 0;
  timeBudget(session.time);
  searchGeneration = searchGeneration >= maxSearchGeneration ? 0 : searchGeneration + 1;
  const Side toMove = game.board.position.sideToMove;
  const ThinkResult r = think(game.board, nullptr);
  PositionAnalysis a;
  if (r.move == 0) {
    // The game is over: mated (the side that moved mates in 0) or stalemated.
    a.score = r.checkmated ? WhiteScore{true, toMove == white ? -mateCentipawns : mateCentipawns, 0}
                           : WhiteScore{false, 0, 0};
    return a;
  }
  a.score = whiteScore(r.score, toMove);
  a.best = r.move;
  a.depth = r.depth;
  int length = r.lineLength > 0 && r.line[1] == r.move ? playablePvLength(mainThread(), r.line, r.lineLength) : 0;
  if (length > bestLinePlies) length = bestLinePlies;
  const Move moveAlone[2] = {0, r.move};
  a.line = length > 0 ? lineTexts(r.line, length) : lineTexts(moveAlone, 1);
  return a;
}

std::vector<PositionAnalysis> analyseGame(const PlayedGame& played, const AnalysisLimit& limit,
                                          const std::function<void()>& positionDone) {
  session.chess960 = played.chess960;
  newGame();
  setUpGamePosition(played.startFen);
  std::vector<PositionAnalysis> analyses;
  for (size_t i = 0;; i++) {
    analyses.push_back(searchPosition(limit));
    if (positionDone) positionDone();
    if (i == played.moves.size()) break;
    playGameMove(played.moves[i]);
  }
  return analyses;
}
