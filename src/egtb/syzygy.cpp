#include "egtb/syzygy.h"

#include <tbprobe.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include "board/bitops.h"
#include "board/masks.h"
#include "board/plystate.h"
#include "egtb/cityhash.h"

// Fathom keeps its tables in globals of its own: one change at a time.
static std::mutex& initLock = *new std::mutex;

// The file kinds Fathom opens and the number each begins with.
static const char* const tableSuffixes[3] = {".rtbw", ".rtbm", ".rtbz"};
static const uint32_t tableMagics[3] = {0x5d23e871, 0x88ac504b, 0xa50c66d7};
// Files of more men than this are checked by size and magic number only:
// a six-man set is about 150 GB.
const int checksummedMen = 5;

// The men of a table name such as "KRPvKR", 0 when it is not one.
static int menOfTableName(const std::string& name) {
  const size_t v = name.find('v');
  if (v == std::string::npos || name.size() < 4 || name[0] != 'K' || v + 1 >= name.size() || name[v + 1] != 'K')
    return 0;
  for (size_t i = 0; i < name.size(); i++)
    if (i != 0 && i != v && i != v + 1 && std::strchr("QRBNP", name[i]) == nullptr) return 0;
  return (int)name.size() - 1;
}

std::string checkSyzygyFile(const std::string& file, int kind, int men) {
  const int fd = open(file.c_str(), O_RDONLY);
  if (fd < 0) return "cannot be read";
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return "cannot be read";
  }
  const size_t size = (size_t)st.st_size;
  if (size % 64 != 16) {
    close(fd);
    return "is truncated";
  }
  uint32_t magic = 0;
  if (pread(fd, &magic, 4, 0) != 4) {
    close(fd);
    return "cannot be read";
  }
  if (magic != tableMagics[kind]) {
    close(fd);
    return "is not a Syzygy table";
  }
  if (men > checksummedMen) {
    close(fd);
    return "";
  }
  void* data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (data == MAP_FAILED) return "cannot be read";
  const unsigned char* bytes = (const unsigned char*)data;
  uint64_t sum[2], stored[2];
  tableChecksum(bytes, size - 16, sum);
  std::memcpy(stored, bytes + size - 16, 16);
  munmap(data, size);
  return sum[0] == stored[0] && sum[1] == stored[1] ? "" : "fails its checksum";
}

// The first damaged table file in the folders of path, with what is wrong,
// or "" when every one is sound.
static std::string damagedTableFile(const std::string& path) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    const std::string folder = path.substr(start, end - start);
    start = end + 1;
    if (folder.empty()) continue;
    std::error_code error;
    std::vector<std::string> names;
    for (std::filesystem::directory_iterator it(folder, error), last; !error && it != last; it.increment(error))
      names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      for (int kind = 0; kind < 3; kind++) {
        const size_t n = std::strlen(tableSuffixes[kind]);
        if (name.size() <= n || name.compare(name.size() - n, n, tableSuffixes[kind]) != 0) continue;
        const int men = menOfTableName(name.substr(0, name.size() - n));
        if (men == 0 || men > 7) continue;
        const std::string why = checkSyzygyFile(folder + "/" + name, kind, men);
        if (!why.empty()) return name + " " + why;
      }
    }
  }
  return "";
}

int initSyzygy(const std::string& path, std::string& problem) {
  std::lock_guard<std::mutex> hold(initLock);
  problem.clear();
  if (!path.empty()) problem = damagedTableFile(path);
  if (!path.empty() && problem.empty() && !tb_init(path.c_str())) problem = "the tables cannot be opened";
  if (path.empty() || !problem.empty()) {
    // Not tb_free: the library's packaged version leaves a freed pointer
    // behind that its next tb_init would use.
    tb_init("");
    TB_LARGEST = 0;
    return 0;
  }
  if (TB_LARGEST == 0) problem = "no Syzygy tables found there";
  return (int)TB_LARGEST;
}

SyzygySettings syzygySettings;

int syzygyMen() {
  const int men = (int)TB_LARGEST;
  return men < syzygySettings.probeLimit ? men : syzygySettings.probeLimit;
}

// The sets Fathom takes, from a board's men.
struct FathomSets {
  uint64_t white, black, kings, queens, rooks, bishops, knights, pawns;
};

static FathomSets fathomSets(const Position& p) {
  FathomSets s;
  s.white = p.whitePieces;
  s.black = p.blackPieces;
  s.kings = p.whiteKing | p.blackKing;
  s.queens = p.whiteQueens | p.blackQueens;
  s.rooks = p.whiteRooks | p.blackRooks;
  s.bishops = p.whiteBishops | p.blackBishops;
  s.knights = p.whiteKnights | p.blackKnights;
  s.pawns = p.whitePawns | p.blackPawns;
  return s;
}

SyzygyOutcome probeSyzygyWdl(const Board& b, Side side, int ply) {
  const Position& p = b.position;
  const PlyState& ps = b.plyStack[ply];
  if (TB_LARGEST == 0 || popCount(p.occupied) > (int)TB_LARGEST || ps.castleRights != 0) return syzygyFailed;
  const FathomSets s = fathomSets(p);
  const unsigned r = tb_probe_wdl(s.white, s.black, s.kings, s.queens, s.rooks, s.bishops, s.knights, s.pawns, 0, 0,
                                  (unsigned)ps.epSquare, side == white);
  return r == TB_RESULT_FAILED ? syzygyFailed : (SyzygyOutcome)r;
}

int probeSyzygyRoot(const Board& b, Side side, SyzygyRootMove* moves, int max) {
  const Position& p = b.position;
  const PlyState& ps = b.plyStack[1];
  if (TB_LARGEST == 0 || popCount(p.occupied) > (int)TB_LARGEST || ps.castleRights != 0) return -1;
  const FathomSets s = fathomSets(p);
  unsigned results[TB_MAX_MOVES];
  const unsigned r = tb_probe_root(s.white, s.black, s.kings, s.queens, s.rooks, s.bishops, s.knights, s.pawns,
                                   (unsigned)ps.halfmoveClock, 0, (unsigned)ps.epSquare, side == white,
                                   results);
  if (r == TB_RESULT_FAILED || r == TB_RESULT_CHECKMATE || r == TB_RESULT_STALEMATE) return -1;
  static const int promotions[5] = {0, queen, rook, bishop, knight};
  int n = 0;
  for (int i = 0; results[i] != TB_RESULT_FAILED && n < max; i++) {
    SyzygyRootMove& m = moves[n++];
    m.from = (Square)TB_GET_FROM(results[i]);
    m.to = (Square)TB_GET_TO(results[i]);
    const unsigned promotes = TB_GET_PROMOTES(results[i]);
    m.promotion = promotes < 5 ? promotions[promotes] : 0;
    m.outcome = (SyzygyOutcome)TB_GET_WDL(results[i]);
    m.dtz = (int)TB_GET_DTZ(results[i]);
  }
  return n;
}
