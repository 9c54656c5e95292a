#include "shell/options.h"

#include <vector>

#include "board/numbers.h"
#include "board/output.h"
#include "egtb/syzygy.h"
#include "egtb/tables.h"
#include "eval/network.h"
#include "eval/pawnhash.h"
#include "search/params.h"
#include "search/search.h"
#include "shell/book.h"
#include "shell/shellstate.h"
#include "shell/thinking.h"
#include "shell/tokens.h"

// The value GUIs show and send for an empty string.
static const char* const emptyText = "<empty>";
// Where the Syzygy options' defaults come from.
static const SyzygySettings syzygyDefaults;

// A size the machine cannot give keeps the table it had, and the user is told.
static void changeHash(const std::string& value) {
  int megabytes = 0;
  parseInt(value, megabytes);
  if (!replaceTransTable(megabytes * transTableBucketsPerMegabyte))
    tellUser("Hash " + value + " MB cannot be allocated on this machine; the table keeps its size");
}

// Empties the transposition table, the pawn tables and every thread's
// histories: the next search starts as a fresh engine's would.
static void clearHash(const std::string&) {
  clearHashTables();
  clearSearchTables();
}

static void changePawnHash(const std::string& value) {
  int units = 0;
  parseInt(value, units);
  pawnHashEntries = units * pawnHashEntriesPerUnit;
  pawnHashMask = pawnHashEntries - 1;
  resizePawnHashes();
}

// A new folder: the distance tables are looked for there, and what was
// loaded from the old one is forgotten.
static void changeTablePath(const std::string& value) {
  egtbPath = value;
  distanceTablesPresent = testDistanceTables();
  releaseEndgameClasses();
}

// Pondering is the GUI's choice, made with "go ponder": nothing to set.
static void changePonder(const std::string&) {}

static void changeOverhead(const std::string& value) { parseInt(value, session.time.overhead); }

// A Polyglot book in place of book.bk; "<empty>" goes back to book.bk. A
// file that cannot be used leaves the engine without a book, and says why.
static void changeBookFile(const std::string& value) {
  BookState& book = session.book;
  book.polyglot.clear();
  book.polyglotChosen = value != emptyText;
  if (!book.polyglotChosen) return;
  std::string why;
  if (!readPolyglotBook(value, book.polyglot, why)) tellUser("Book File " + value + ": " + why + "; playing without a book");
}

static void changeMultiPv(const std::string& value) { parseInt(value, session.multiPv); }

static void changeShowWdl(const std::string& value) { session.showWdl = value == "true"; }

static void changeLimitStrength(const std::string& value) { session.limitStrength = value == "true"; }

static void changeElo(const std::string& value) { parseInt(value, session.strengthElo); }

// Syzygy tables in the folders of the path (':' between them); a path with
// none says so.
static void changeSyzygyPath(const std::string& value) {
  const std::string path = value == emptyText ? std::string() : value;
  std::string problem;
  if (initSyzygy(path, problem) == 0 && !path.empty())
    tellUser("SyzygyPath " + path + ": " + problem + "; playing without Syzygy tables");
}

static void changeSyzygyProbeDepth(const std::string& value) { parseInt(value, syzygySettings.probeDepth); }

static void changeSyzygyFiftyMoveRule(const std::string& value) { syzygySettings.fiftyMoveRule = value == "true"; }

static void changeSyzygyProbeLimit(const std::string& value) { parseInt(value, syzygySettings.probeLimit); }

static void changeUseNetwork(const std::string& value) { networkEnabled = value == "true"; }

// A network file in place of the embedded network; "<internal>" goes back to
// it. A file that cannot be used leaves the network in use, and says why.
static void changeEvalFile(const std::string& value) {
  if (value == internalNetworkName) {
    if (networkSource != internalNetworkName) loadEmbeddedNetwork();
    return;
  }
  std::string why;
  if (!loadNetworkFile(value, why)) tellUser("EvalFile " + value + ": " + why + "; the network in use stays (" + networkSource + ")");
}

// Chess960: castling by its rules and written as the king taking its own
// rook, FEN castling fields in X-FEN, the book only in games from the
// standard start. A position already set up keeps the castling it was read with.
static void changeChess960(const std::string& value) { session.chess960 = value == "true"; }

static void changeThreads(const std::string& value) {
  int count = 1;
  parseInt(value, count);
  setSearchThreads(count);
}

// The options in the order GUIs see them, each default the one its module
// starts with.
static const EngineOption engineOptions[] = {
    {"Hash", "hash", spinOption, defaultHashMegabytes, nullptr, 1, maxHashMegabytes, changeHash},
    {"Phash", "PHash", spinOption, defaultPawnHashUnits, nullptr, 1, 8, changePawnHash},
    {"kalvoegtbpath", nullptr, stringOption, 0, defaultEgtbPath, 0, 0, changeTablePath},
    {"Ponder", nullptr, checkOption, false, nullptr, 0, 0, changePonder},
    {"Move Overhead", nullptr, spinOption, defaultMoveOverhead, nullptr, 0, maxMoveOverhead, changeOverhead},
    {"Threads", nullptr, spinOption, defaultSearchThreads, nullptr, 1, maxSearchThreads, changeThreads},
    {"MultiPV", nullptr, spinOption, defaultMultiPv, nullptr, 1, maxMultiPv, changeMultiPv},
    {"Clear Hash", nullptr, buttonOption, 0, nullptr, 0, 0, clearHash},
    {"Book File", nullptr, stringOption, 0, emptyText, 0, 0, changeBookFile},
    {"SyzygyPath", nullptr, stringOption, 0, emptyText, 0, 0, changeSyzygyPath},
    {"SyzygyProbeDepth", nullptr, spinOption, syzygyDefaults.probeDepth, nullptr, 1, 100, changeSyzygyProbeDepth},
    {"Syzygy50MoveRule", nullptr, checkOption, syzygyDefaults.fiftyMoveRule, nullptr, 0, 0, changeSyzygyFiftyMoveRule},
    {"SyzygyProbeLimit", nullptr, spinOption, syzygyDefaults.probeLimit, nullptr, 0, 7, changeSyzygyProbeLimit},
    {"Use NNUE", nullptr, checkOption, defaultNetworkEnabled, nullptr, 0, 0, changeUseNetwork},
    {"EvalFile", nullptr, stringOption, 0, internalNetworkName, 0, 0, changeEvalFile},
    {"UCI_Chess960", nullptr, checkOption, defaultChess960, nullptr, 0, 0, changeChess960},
    {"UCI_LimitStrength", nullptr, checkOption, defaultLimitStrength, nullptr, 0, 0, changeLimitStrength},
    {"UCI_Elo", nullptr, spinOption, strengthMaxElo, nullptr, strengthMinElo, strengthMaxElo, changeElo},
    {"UCI_ShowWDL", nullptr, checkOption, defaultShowWdl, nullptr, 0, 0, changeShowWdl},
};

static const char* const typeNames[] = {"spin", "check", "string", "button"};

// The bounds that close a spin option's line.
static std::string spinBounds(int min, int max) { return " min " + std::to_string(min) + " max " + std::to_string(max); }

// An option's default as "setoption" would give it.
static std::string defaultValue(const EngineOption& o) {
  switch (o.type) {
    case spinOption:
      return std::to_string(o.defaultNumber);
    case checkOption:
      return o.defaultNumber ? "true" : "false";
    case stringOption:
      return o.defaultText;
    default:
      return std::string();
  }
}

void printOptions() {
  for (const EngineOption& o : engineOptions) {
    std::string line = std::string("option name ") + o.name + " type " + typeNames[o.type];
    // Hash's default has always been advertised with two spaces before it.
    if (o.type != buttonOption) line += std::string(" default ") + (o.change == changeHash ? " " : "") + defaultValue(o);
    if (o.type == spinOption) line += spinBounds(o.min, o.max);
    sendLine(line);
  }
  // A tuning build's search parameters, after the engine's own options.
  for (int i = 0; i < searchParameterCount; i++) {
    const SearchParameter& sp = searchParameters[i];
    sendLine(std::string("option name ") + sp.name + " type spin default " + std::to_string(sp.defaultValue) +
             spinBounds(sp.min, sp.max));
  }
}

// The row of a name, or nullptr.
static const EngineOption* findOption(const std::string& name) {
  for (const EngineOption& o : engineOptions)
    if (name == o.name || (o.otherSpelling && name == o.otherSpelling)) return &o;
  return nullptr;
}

// True when the value fits the option's type and bounds; a button takes
// any value, or none.
static bool acceptsValue(const EngineOption& o, const std::string& value) {
  int n = 0;
  switch (o.type) {
    case spinOption:
      return parseInt(value, n) && n >= o.min && n <= o.max;
    case checkOption:
      return value == "true" || value == "false";
    case stringOption:
      return !value.empty();
    default:
      return true;
  }
}

bool setOption(const std::string& name, const std::string& value) {
  const EngineOption* o = findOption(name);
  if (!o) {
    // A search parameter of a tuning build takes a whole number within its bounds.
    SearchParameter* sp = findSearchParameter(name.c_str());
    int n = 0;
    return sp && parseInt(value, n) && setSearchParameter(*sp, n);
  }
  if (!acceptsValue(*o, value)) return false;
  o->change(value);
  return true;
}

void resetOptions() {
  for (const EngineOption& o : engineOptions)
    if (o.type != buttonOption) o.change(defaultValue(o));
  for (int i = 0; i < searchParameterCount; i++) setSearchParameter(searchParameters[i], searchParameters[i].defaultValue);
}

void setoptionCommand(const std::string& line) {
  const std::vector<std::string> t = splitTokens(line);
  if (t.size() < 3 || t[1] != "name") return;
  size_t v = 2;
  std::string name = t[2];
  while (++v < t.size() && t[v] != "value") name += " " + t[v];
  // The value is the rest of the line after "value": a path may hold spaces.
  setOption(name, v < t.size() ? textAfterTokens(line, v + 1) : std::string());
}
