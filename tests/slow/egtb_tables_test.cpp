// The probes on files: generated three-man tables, hand-made bit files that
// show which file and bit a probe reads, and bad folders and files.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "board/attacks.h"
#include "egtb/tables.h"
#include "shell/shellstate.h"
#include "tablegen/generate.h"
#include "tablegen/verify.h"
#include "test_support.h"

namespace fs = std::filesystem;

// Folders made by the tests, removed when the test program ends.
static std::vector<std::string> temporaryFolders;

static void removeTemporaryFolders() {
  std::error_code ignored;
  for (const std::string& dir : temporaryFolders) fs::remove_all(dir, ignored);
}

static std::string makeTemporaryFolder(const std::string& tag) {
  if (temporaryFolders.empty()) std::atexit(removeTemporaryFolders);
  std::string pattern = (fs::temp_directory_path() / ("kalvo-" + tag + "-XXXXXX")).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  char* made = mkdtemp(buffer.data());
  if (!made) return std::string();
  temporaryFolders.push_back(made);
  return made;
}

// A folder holding KQK, KRK and KPK made by the generator, made once.
static const std::string& threeManFolder() {
  static std::string dir;
  if (dir.empty()) {
    initTestEngine();
    dir = makeTemporaryFolder("tables");
    EXPECT_TRUE(generateTableClasses(dir, {0, 1, 2}, nullptr, nullptr));
  }
  return dir;
}

static std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

static void writeFile(const std::string& path, size_t size, uint8_t value) {
  std::ofstream out(path, std::ios::binary);
  std::vector<char> bytes(size, (char)value);
  out.write(bytes.data(), (std::streamsize)bytes.size());
}

// Sets up a position and probes it with the tables in folder.
static int probeIn(const std::string& folder, const std::string& fen, int ply = 1) {
  egtbPath = folder + "/";
  EXPECT_TRUE(setUp(fen)) << fen;
  int v = probeEndgameTables(game.board.position, game.board.position.sideToMove, ply);
  return v;
}

static int rootProbeIn(const std::string& folder, const std::string& fen) {
  egtbPath = folder + "/";
  EXPECT_TRUE(setUp(fen)) << fen;
  return probeDistanceTableAtRoot(game.board.position, game.board.position.sideToMove);
}

// The distance byte of the position in a file, through the index scheme.
static int fileByte(const std::string& path, bool pawns) {
  PieceList w, b;
  buildPieceList(game.board.position, white, w);
  buildPieceList(game.board.position, black, b);
  int index = pawns ? pawnIndex(w, b, false) : pawnlessIndex(w, b);
  std::vector<uint8_t> bytes = readFile(path);
  return index >= 0 && (size_t)index < bytes.size() ? bytes[index] : -1;
}

TEST(EgtbTables, LongestMatesOfTheGeneratedDistanceTables) {
  const std::string& dir = threeManFolder();
  const struct {
    const char* file;
    int longest;
    size_t size;
  } cases[] = {{"KQK.ftw", 10, 29568}, {"KQK.ftb", 10, 29568}, {"KRK.ftw", 16, 29568}, {"KRK.ftb", 16, 29568}};
  for (auto& c : cases) {
    std::vector<uint8_t> bytes = readFile(dir + "/" + c.file);
    ASSERT_EQ(bytes.size(), c.size) << c.file;
    int longest = 0;
    for (uint8_t b : bytes)
      if (b <= 122) longest = std::max(longest, (int)b);
    EXPECT_EQ(longest, c.longest) << c.file;
  }
  EXPECT_EQ(readFile(dir + "/KPK.ftw").size(), 86688u);
  EXPECT_EQ(fs::exists(dir + "/KQK.ftw.tmp"), false);
}

TEST(EgtbTables, KingAndPawnTextbookResults) {
  const std::string& dir = threeManFolder();
  // Rook pawn with the defending king in front of it: drawn whoever moves.
  EXPECT_EQ(probeIn(dir, "k7/8/8/PK6/8/8/8/8 w - - 0 1"), 0);
  EXPECT_EQ(probeIn(dir, "k7/8/8/PK6/8/8/8/8 b - - 0 1"), 0);
  // King on the sixth in front of its centre pawn: won whoever moves, for either colour.
  EXPECT_GT(probeIn(dir, "4k3/8/4K3/4P3/8/8/8/8 w - - 0 1"), 30000);
  EXPECT_GT(probeIn(dir, "4k3/8/4K3/4P3/8/8/8/8 b - - 0 1"), 30000);
  EXPECT_LT(probeIn(dir, "8/8/8/8/3p4/3k4/8/3K4 b - - 0 1"), -30000);
  EXPECT_LT(probeIn(dir, "8/8/8/8/3p4/3k4/8/3K4 w - - 0 1"), -30000);
  egtbPath = "\\";
}

TEST(EgtbTables, DistanceScoresInTheTree) {
  const std::string& dir = threeManFolder();
  egtbPath = dir + "/";
  ASSERT_TRUE(setUp("7k/8/8/8/8/8/8/KQ6 w - - 0 1"));
  int b = fileByte(dir + "/KQK.ftw", false);
  ASSERT_GT(b, 0);
  EXPECT_EQ(probeEndgameTables(game.board.position, white, 3), mateScore - 3 - 2 * b);
  ASSERT_TRUE(setUp("7k/8/8/8/8/8/8/KQ6 b - - 0 1"));
  int bb = fileByte(dir + "/KQK.ftb", false);
  ASSERT_GT(bb, 0);
  EXPECT_EQ(probeEndgameTables(game.board.position, black, 3), mateScore - 1 - 3 - 2 * bb);
  // Colours exchanged: the same numbers negated.
  EXPECT_EQ(probeIn(dir, "kq6/8/8/8/8/8/8/7K b - - 0 1", 3), -(mateScore - 3 - 2 * b));
  EXPECT_EQ(probeIn(dir, "kq6/8/8/8/8/8/8/7K w - - 0 1", 3), -(mateScore - 1 - 3 - 2 * bb));
  // Mated, and a position the weak king draws by taking the queen.
  EXPECT_EQ(probeIn(dir, "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", 5), 32701 - 5);
  EXPECT_EQ(probeIn(dir, "7k/6Q1/8/8/8/8/8/K7 b - - 0 1", 5), 0);
  // Five men: no class.
  EXPECT_EQ(probeIn(dir, "7k/8/8/8/8/8/PP6/KQ6 w - - 0 1"), noIndex);
  egtbPath = "\\";
}

TEST(EgtbTables, RootProbeReadsTheRightFile) {
  const std::string& dir = threeManFolder();
  // Rook side to move: KRK.FTW.
  int v = rootProbeIn(dir, "7k/8/8/8/8/8/8/KR6 w - - 0 1");
  EXPECT_EQ(v, fileByte(dir + "/KRK.ftw", false));
  EXPECT_GT(v, 0);
  // Lone king to move: KKR has no files, so KRK.FTB gives a loss.
  v = rootProbeIn(dir, "7k/8/8/8/8/8/8/KR6 b - - 0 1");
  EXPECT_EQ(v, -fileByte(dir + "/KRK.ftb", false));
  EXPECT_LT(v, 0);
  // Mated and drawn; black strong.
  EXPECT_EQ(rootProbeIn(dir, "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1"), -126);
  EXPECT_EQ(rootProbeIn(dir, "7k/6Q1/8/8/8/8/8/K7 b - - 0 1"), 0);
  EXPECT_GT(rootProbeIn(dir, "8/8/8/8/3p4/3k4/8/3K4 b - - 0 1"), 0);
  // Four men without files, and no folder at all.
  EXPECT_EQ(rootProbeIn(dir, "7k/8/8/8/8/8/1r6/KR6 w - - 0 1"), noDistance);
  EXPECT_EQ(rootProbeIn(dir + "/missing", "7k/8/8/8/8/8/8/KR6 w - - 0 1"), noDistance);
  egtbPath = "\\";
}

TEST(EgtbTables, FoldersAndNamesInAnyForm) {
  const std::string& dir = threeManFolder();
  std::string spaced = makeTemporaryFolder("spaced") + "/folder with spaces";
  fs::create_directories(spaced);
  for (const char* name : {"KQK.ftw", "KQK.ftb", "KRK.ftw"}) {
    std::string lower = name;
    for (char& c : lower) c = (char)std::tolower((unsigned char)c);
    fs::copy_file(dir + "/" + name, spaced + "/" + lower);
  }
  for (const std::string& path : {spaced, spaced + "/", spaced + "\\"}) {
    egtbPath = path;
    EXPECT_FALSE(testDistanceTables()) << path;
  }
  fs::copy_file(dir + "/KRK.ftb", spaced + "/Krk.FtB");
  for (const std::string& path : {spaced, spaced + "/", spaced + "\\"}) {
    egtbPath = path;
    EXPECT_TRUE(testDistanceTables()) << path;
    ASSERT_TRUE(setUp("7k/8/8/8/8/8/8/KQ6 w - - 0 1"));
    EXPECT_GT(probeDistanceTableAtRoot(game.board.position, white), 0) << path;
    EXPECT_GT(probeEndgameTables(game.board.position, white, 1), 30000) << path;
  }
  egtbPath = "\\";
  EXPECT_FALSE(testDistanceTables());
  egtbPath = "/nonexistent folder/";
  EXPECT_FALSE(testDistanceTables());
  egtbPath = "\\";
}

TEST(EgtbTables, FolderOptionLooksForTheTablesAgain) {
  const std::string& dir = threeManFolder();
  runCommand("uci");
  runCommand("setoption name kalvoegtbpath value " + dir + "/");
  EXPECT_TRUE(distanceTablesPresent);
  EXPECT_EQ(egtbPath, dir + "/");
  runCommand("setoption name kalvoegtbpath value " + dir + "/missing/");
  EXPECT_FALSE(distanceTablesPresent);
  runCommand("setoption name kalvoegtbpath value " + dir + "/");
  runCommand("uci");
  EXPECT_EQ(egtbPath, "\\");
  EXPECT_FALSE(distanceTablesPresent);
  if (session.protocol == uciProtocol) session.protocol = consoleProtocol;
}

TEST(EgtbTables, BadFilesGiveNoInformation) {
  const std::string& dir = threeManFolder();
  std::string bad = makeTemporaryFolder("bad");
  // A short distance file: the root probe and the class load both give up.
  fs::copy_file(dir + "/KQK.ftw", bad + "/KQK.ftw");
  writeFile(bad + "/KQK.ftb", 100, 5);
  EXPECT_EQ(rootProbeIn(bad, "7k/8/8/8/8/8/8/KQ6 b - - 0 1"), noDistance);
  EXPECT_EQ(probeIn(bad, "7k/8/8/8/8/8/8/KQ6 w - - 0 1"), noIndex);
  // A file too long is not a table either.
  writeFile(bad + "/KQK.ftb", 29569, 5);
  EXPECT_EQ(rootProbeIn(bad, "7k/8/8/8/8/8/8/KQ6 b - - 0 1"), noDistance);
  EXPECT_EQ(probeIn(bad, "7k/8/8/8/8/8/8/KQ6 w - - 0 1"), noIndex);
  // A folder in place of a file.
  fs::remove(bad + "/KQK.ftb");
  fs::create_directory(bad + "/KQK.ftb");
  EXPECT_EQ(rootProbeIn(bad, "7k/8/8/8/8/8/8/KQ6 b - - 0 1"), noDistance);
  EXPECT_EQ(probeIn(bad, "7k/8/8/8/8/8/8/KQ6 w - - 0 1"), noIndex);
  // An unknown class name loads nothing.
  EXPECT_FALSE(loadEndgameClass("KNNK"));
  egtbPath = "\\";
}

// Hand-made bit files: every bit of a file set to one value.
static const size_t fourManBytes = 236544;
static const size_t halfPawnBytes = 346752;

TEST(EgtbTables, BothSidesCanWinReadOrder) {
  initTestEngine();
  std::string dir = makeTemporaryFolder("kqkr");
  auto files = [&](int kqkrW, int kqkrB, int krkqW, int krkqB) {
    writeFile(dir + "/KQKR.bbw", fourManBytes, kqkrW ? 0xff : 0);
    writeFile(dir + "/KQKR.bbb", fourManBytes, kqkrB ? 0xff : 0);
    writeFile(dir + "/KRKQ.bbw", fourManBytes, krkqW ? 0xff : 0);
    writeFile(dir + "/KRKQ.bbb", fourManBytes, krkqB ? 0xff : 0);
  };
  const char* rookToMove = "8/8/8/3k4/8/8/1r6/KQ6 b - - 0 1";
  const char* queenToMove = "8/8/8/3k4/8/8/1r6/KQ6 w - - 0 1";
  // The rook side's own ".bbw" bit is read first.
  files(0, 1, 1, 0);
  EXPECT_LT(probeIn(dir, rookToMove), 0);
  // Only when it is clear does the queen side's ".bbb" bit count.
  files(0, 1, 0, 0);
  EXPECT_GT(probeIn(dir, rookToMove), 0);
  files(1, 0, 0, 1);
  EXPECT_EQ(probeIn(dir, rookToMove), 0);
  // Queen side to move: KQKR.bbw, then KRKQ.bbb.
  EXPECT_GT(probeIn(dir, queenToMove), 0);
  files(0, 0, 0, 1);
  EXPECT_LT(probeIn(dir, queenToMove), 0);
  // The win score: 1200 - 2 x king distance - centrality of the losing king.
  files(1, 0, 0, 0);
  Square wk = sq("a1"), bk = sq("d5");
  EXPECT_EQ(probeIn(dir, queenToMove), 1200 - 2 * kingDistance[wk][bk] - kingCentrality[bk]);
  egtbPath = "\\";
}

TEST(EgtbTables, PawnClassHalvesAndWinScores) {
  initTestEngine();
  std::string dir = makeTemporaryFolder("kpkn");
  writeFile(dir + "/KPKNAB.bbw", halfPawnBytes, 0xff);
  writeFile(dir + "/KPKNAB.bbb", halfPawnBytes, 0xff);
  writeFile(dir + "/KPKNCD.bbw", halfPawnBytes, 0);
  writeFile(dir + "/KPKNCD.bbb", halfPawnBytes, 0);
  // A g-pawn mirrors to the b-file and uses "AB"; an e-pawn uses "CD".
  int v = probeIn(dir, "8/8/8/3k4/8/6P1/3n4/K7 w - - 0 1");
  EXPECT_EQ(v, 1200 + 2 * kingDistance[0][22] + 10 * 1);
  EXPECT_EQ(probeIn(dir, "8/8/8/3k4/8/4P3/3n4/K7 w - - 0 1"), 0);
  // Black with the pawn: the mirror image, negated.
  EXPECT_EQ(probeIn(dir, "k7/3N4/6p1/8/3K4/8/8/8 w - - 0 1"), -v);
  // KRKN: the knight's distance from its king counts.
  writeFile(dir + "/KRKN.bbw", fourManBytes, 0xff);
  writeFile(dir + "/KRKN.bbb", fourManBytes, 0);
  Square wk = sq("a1"), bk = sq("d5"), bn = sq("d2");
  EXPECT_EQ(probeIn(dir, "8/8/8/3k4/8/8/3n4/KR6 w - - 0 1"),
            1200 + 5 * kingDistance[bk][bn] - 2 * kingDistance[wk][bk] - kingCentrality[bk]);
  EXPECT_EQ(probeIn(dir, "8/8/8/3k4/8/8/3n4/KR6 b - - 0 1"), 0);
  egtbPath = "\\";
}

TEST(EgtbTables, ShortFileAndReleaseAfterSetUp) {
  initTestEngine();
  std::string dir = makeTemporaryFolder("krkn");
  const char* fen = "8/8/8/3k4/8/8/3n4/KR6 w - - 0 1";
  // One byte short: KRKN stays unloaded and gives no answer.
  writeFile(dir + "/KRKN.bbw", fourManBytes - 1, 0xff);
  writeFile(dir + "/KRKN.bbb", fourManBytes, 0xff);
  EXPECT_EQ(probeIn(dir, fen), noIndex);
  EXPECT_FALSE(loadEndgameClass("KRKN"));
  // Whole files load on the next set-up.
  writeFile(dir + "/KRKN.bbw", fourManBytes, 0xff);
  EXPECT_GT(probeIn(dir, fen), 0);
  // A loaded class does not read its files again...
  writeFile(dir + "/KRKN.bbw", fourManBytes, 0);
  EXPECT_GT(probeEndgameTables(game.board.position, white, 1), 0);
  // ...until a set-up releases it.
  EXPECT_EQ(probeIn(dir, fen), 0);
  // Removing the files after a release: no answer.
  fs::remove(dir + "/KRKN.bbw");
  EXPECT_EQ(probeIn(dir, fen), noIndex);
  egtbPath = "\\";
}

TEST(EgtbTables, RootProbeFirstDrawThenLoss) {
  initTestEngine();
  std::string dir = makeTemporaryFolder("kqkq");
  // Hand-made four-man distance files: a draw with the mover as the strong
  // side, a loss in 5 with the other side as the strong side.
  writeFile(dir + "/KQKQ.FTW", 462 * 4096, 0);
  writeFile(dir + "/KQKQ.FTB", 462 * 4096, 5);
  EXPECT_EQ(rootProbeIn(dir, "8/8/8/3k4/8/8/1q6/KQ6 w - - 0 1"), -5);
  writeFile(dir + "/KQKQ.FTW", 462 * 4096, 125);
  writeFile(dir + "/KQKQ.FTB", 462 * 4096, 123);
  EXPECT_EQ(rootProbeIn(dir, "8/8/8/3k4/8/8/1q6/KQ6 w - - 0 1"), 0);
  egtbPath = "\\";
}

TEST(EgtbTables, VerifierCatchesAChangedByte) {
  const std::string& dir = threeManFolder();
  EXPECT_EQ(verifyTableClasses(dir, {0, 2}, nullptr, nullptr), 0);
  std::string broken = makeTemporaryFolder("broken");
  for (const char* name : {"KQK.ftw", "KQK.ftb"}) fs::copy_file(dir + "/" + name, broken + "/" + name);
  std::vector<uint8_t> bytes = readFile(broken + "/KQK.ftw");
  size_t changed = 0;
  while (changed < bytes.size() && (bytes[changed] == 0 || bytes[changed] > 122)) changed++;
  ASSERT_LT(changed, bytes.size());
  bytes[changed] = (uint8_t)(bytes[changed] + 1);
  std::ofstream(broken + "/KQK.ftw", std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
  EXPECT_GT(verifyTableClasses(broken, {0}, nullptr, nullptr), 0);
  EXPECT_EQ(egtbPath, "\\");
}

TEST(EgtbTables, MinorPieceFourManFacts) {
  initTestEngine();
  std::string dir = makeTemporaryFolder("minors");
  ASSERT_TRUE(generateTableClasses(dir, {10, 11}, nullptr, nullptr));
  // Both bishops on dark squares: drawn whoever moves.
  EXPECT_EQ(probeIn(dir, "7k/8/8/8/8/4B3/8/2B1K3 w - - 0 1"), 0);
  EXPECT_EQ(probeIn(dir, "7k/8/8/8/8/4B3/8/2B1K3 b - - 0 1"), 0);
  // Bishops on both colours, and bishop and knight: won from an ordinary position.
  EXPECT_GT(probeIn(dir, "7k/8/8/8/8/8/8/2BBK3 w - - 0 1"), 1000);
  EXPECT_GT(probeIn(dir, "4k3/8/8/8/3BN3/8/8/4K3 w - - 0 1"), 1000);
  EXPECT_GT(probeIn(dir, "4k3/8/8/8/3BN3/8/8/4K3 b - - 0 1"), 1000);
  EXPECT_LT(probeIn(dir, "4k3/8/8/3bn3/8/8/8/4K3 w - - 0 1"), -1000);
  egtbPath = "\\";
}
