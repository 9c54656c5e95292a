// The shell's two records: the game being played, and the session (the
// protocol, its modes, the time settings and what the engine is about to do).
#pragma once

#include <string>
#include <vector>

#include "board/board.h"
#include "board/masks.h"
#include "board/types.h"
#include "search/strength.h"
#include "search/timecontrol.h"
#include "shell/book.h"

// A game position kept for take-back.
struct GameRecord {
  Side side;
  Bitboard pieces[pieceSetCount];   // white pawns, black pawns, white knights, ..., black king
  int epSquare;
  int castleRights;
  int movesToGo;
};
const int maxGameRecord = 512;

// The game: its position with the keys of earlier positions, the positions
// kept for take-back, and the moves the book compares.
struct Game {
  Board board;                                 // the position, its ply records, clock and key history
  GameRecord records[maxGameRecord + 1];       // [0] the set-up position, [n] the position after the n-th move
  int recordTop = -1;                          // index of the latest record, -1 when empty
  int ply = 0;                                 // moves since the set-up; beyond 512 counted but not recorded
  std::vector<int> moveHistory;                // moves since the last new game as from + 256 * to, for the book
  // The position set up last (by a FEN or a new game): its move number, its
  // side to move, and the length of moveHistory then (the moves after it
  // were played since).
  int setUpMoveNumber = 1;
  Side setUpSide = white;
  size_t setUpHistoryLength = 0;
};

// The game as it stood before the expected reply was played for pondering.
struct GameSnapshot {
  Position board;
  PlyState state;   // record 1, the half-move clock included
  HashKey keys[keyHistorySize];
  size_t historyLength;
  int recordTop;
  int ply;
  int toGo;
};

// Why the engine is searching; the protocols treat input differently for each.
enum SearchPurpose {
  noSearch,         // between searches, or a search of a test tool (epdtest)
  moveSearch,       // the engine's move
  ponderSearch,     // thinking on the opponent's time (UCI "go ponder", xboard "hard")
  analysisSearch    // xboard analyze: thinking without moving
};

// The protocol the engine speaks: the console's until "uci" or "xboard"
// arrives, then that of the last of them.
enum Protocol { consoleProtocol, uciProtocol, xboardProtocol };
// How many protocols there are: the last one's number and one.
const int protocolCount = xboardProtocol + 1;

// Time settings of a new engine: ten seconds per move, the default overhead.
const TimeSettings startTimeSettings = {fixedTimePerMove, 0, 0, 0, 0, 10000, defaultMoveOverhead};

// The session's settings that UCI options change, as a new engine has them
// (the options' defaults).
const int defaultMultiPv = 1;
const bool defaultChess960 = false;
const bool defaultLimitStrength = false;
const bool defaultShowWdl = false;

struct Session {
  // The protocol.
  Protocol protocol = consoleProtocol;         // set by "uci" and "xboard"
  bool showThinking = true;                    // thinking lines are printed (xboard post / nopost)
  int multiPv = defaultMultiPv;                // lines a UCI search shows (MultiPV); xboard shows one
  bool chess960 = defaultChess960;             // Chess960 (UCI_Chess960, xboard "variant fischerandom")
  bool limitStrength = defaultLimitStrength;   // play at about strengthElo (UCI_LimitStrength)
  int strengthElo = strengthMaxElo;            // UCI_Elo: the full engine
  bool showWdl = defaultShowWdl;               // UCI lines give the score's win, draw and loss chances (UCI_ShowWDL)

  // What the engine is to do.
  bool searchRequested = false;          // the engine is to move now
  bool forceMode = false;                // xboard force mode: the engine never moves
  bool quitRequested = false;            // "quit" was received
  bool analyzeMode = false;              // xboard analyze: the engine thinks about the game position without moving
  bool analysisDue = false;              // analyze: the position changed (or analysis began) since the last analysis
  bool ponderEnabled = false;            // xboard "hard": the engine thinks on the opponent's time
  bool ponderRequested = false;          // the UCI "go" asked for a ponder search
  bool positionRefused = false;          // the last UCI "position" could not be set up

  // xboard edit mode, and the position when it began (restored if the
  // edited one cannot be played).
  bool editMode = false;
  Side editColour = white;               // colour of the men placed
  Position positionBeforeEdit;
  PlyState stateBeforeEdit;

  // The start and the moves of the last UCI "position": a position that
  // continues that game keeps what the search learnt in it.
  std::string lastPositionStart;
  std::vector<std::string> lastPositionMoves;

  // The book.
  BookState book;
  bool bookLoaded = false;               // book.bk was read at start-up
  bool bookActive = false;               // the book is consulted for the next engine move

  // The clock, and the depth limit set by "go depth" for its own search and
  // by xboard "sd" until "level", "st" or "new".
  TimeSettings time = startTimeSettings;
  int forceMovesWhite = 0;               // moves made in force mode not yet charged to the period
  int forceMovesBlack = 0;
  bool depthLimited = false;
  int depthLimit = maxPly;

  // The engine's last move: its score (0 for a book move) and whether it
  // mates; read by the game-end announcements and the resign rule.
  int lastScore = 0;
  bool mateFound = false;
  int resignCounter = 0;                 // consecutive engine moves scored below the threshold
  bool resignEnabled = false;
  int resignThreshold = 750;             // centipawns

  // The search in progress, and xboard pondering: the reply to think about
  // after the engine's move, the one the ponder search assumes, the
  // announcements it brings, how it turned out, and the game before it.
  SearchPurpose searchPurpose = noSearch;
  Move ponderCandidate = 0;
  Move predictedMove = 0;
  std::vector<std::string> predictedAnnouncements;
  bool ponderMissed = false;
  GameSnapshot beforePonder;
};

// The game being played.
extern Game game;
// The engine's session.
extern Session session;

// The new-game reset: start position, tables cleared, book on when loaded.
void newGame();
// The new-game reset of the game alone: the tables and histories stay.
void resetGame();
// Appends a record of the current position, unless 512 moves are recorded.
void pushGameRecord();
