// The configuration file: the default file, the backup of a short file, and
// sizes raised to what the tables can work with.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "egtb/tables.h"
#include "eval/pawnhash.h"
#include "search/transtable.h"
#include "shell/config.h"
#include "shell/shellstate.h"
#include "test_support.h"

namespace fs = std::filesystem;

static const std::string defaultFile =
    "HashSize=1048576\r\n;1 unit=32 bytes. Default=32M\r\nPSize=262144\r\n;1 unit=16 bytes. Default=4M\r\n"
    "Resign=750\r\nEGTB_path=\\\r\n; Default  (\\) - in engine folder\r\n";

static std::string contentOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs readConfig in a fresh folder holding the given kalvo.cfg (none when
// the text is null) and returns that folder.
class ConfigTest : public ::testing::Test {
 protected:
  fs::path folder, previous;
  void SetUp() override {
    initTestEngine();
    previous = fs::current_path();
    char name[] = "kalvo-config-XXXXXX";
    const fs::path base = fs::temp_directory_path() / name;
    std::string pattern = base.string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    fs::current_path(folder);
  }
  void TearDown() override {
    fs::current_path(previous);
    fs::remove_all(folder);
  }
  void readWith(const std::string& text) {
    std::ofstream(folder / "kalvo.cfg", std::ios::binary) << text;
    readConfig();
  }
};

TEST_F(ConfigTest, MissingFileIsWrittenByteForByte) {
  readConfig();
  const std::string written = contentOf(folder / "kalvo.cfg");
  EXPECT_EQ(written.size(), 153u);
  EXPECT_EQ(written, defaultFile);
  EXPECT_FALSE(fs::exists(folder / "kalvo.cfg.bak"));
  EXPECT_EQ(transTableBuckets, 131072);
  EXPECT_EQ(transTableMask, 131071);
  EXPECT_EQ(pawnHashEntries, 262144);
  EXPECT_EQ(pawnHashMask, 262143);
  EXPECT_TRUE(session.resignEnabled);
  EXPECT_EQ(session.resignThreshold, 750);
  EXPECT_EQ(egtbPath, "\\");
}

TEST_F(ConfigTest, ShortFileIsReplacedButKeptAsBackup) {
  std::string shortFile = "HashSize=64\r\n";
  shortFile.resize(100, ';');
  readWith(shortFile);
  EXPECT_EQ(contentOf(folder / "kalvo.cfg"), defaultFile);
  EXPECT_EQ(contentOf(folder / "kalvo.cfg.bak"), shortFile);
  EXPECT_EQ(transTableBuckets, 131072);
}

// A file long enough to be read as it is.
static std::string longFile(const std::string& lines) { return lines + ";" + std::string(120, '-') + "\r\n"; }

TEST_F(ConfigTest, KeysAndValues) {
  readWith(longFile("HashSize=2097152\r\nPSize=1024\r\nResign=300\r\nEGTB_path=tables\r\n"));
  EXPECT_EQ(transTableBuckets, 262144);
  EXPECT_EQ(pawnHashEntries, 1024);
  EXPECT_TRUE(session.resignEnabled);
  EXPECT_EQ(session.resignThreshold, 300);
  EXPECT_EQ(egtbPath, "tables\\");
  // A folder's name may hold spaces.
  readWith(longFile("EGTB_path=C:\\Program Files\\Kalvo tables\\\r\n"));
  EXPECT_EQ(egtbPath, "C:\\Program Files\\Kalvo tables\\");
  readWith(longFile("Resign=0\nEGTB_path=\nHashSize = 8\n"));
  EXPECT_FALSE(session.resignEnabled);
  EXPECT_EQ(egtbPath, "\\");
  EXPECT_EQ(transTableBuckets, 1);   // no HashSize key: the smallest table
  EXPECT_EQ(pawnHashEntries, 1);
}

TEST_F(ConfigTest, UnworkableValuesAreRaised) {
  struct Case {
    const char* lines;
    long buckets, pawnEntries;
    bool resign;
  } cases[] = {
      {"HashSize=3\nPSize=0\n", 1, 1, false},
      {"HashSize=-64\nPSize=-5\nResign=-300\n", 1, 1, false},
      {"HashSize=lots\nPSize=4M\nResign=never\n", 131072, 262144, false},
      {"PSize=16\nHashSize=80\nHashSize=0\n", 1, 16, false},
  };
  for (const Case& c : cases) {
    readWith(longFile(c.lines));
    EXPECT_EQ(transTableBuckets, c.buckets) << c.lines;
    EXPECT_EQ(transTableMask, c.buckets - 1) << c.lines;
    EXPECT_EQ(pawnHashEntries, c.pawnEntries) << c.lines;
    EXPECT_EQ(pawnHashMask, c.pawnEntries - 1) << c.lines;
    EXPECT_EQ(session.resignEnabled, c.resign) << c.lines;
  }
}

TEST(ConfigText, NumbersBeyondEveryRangeSaturate) {
  // Found by fuzzing: a value of eighteen nines overflowed while it was read.
  applyConfigText("HashSize=999999999999999999\nPSize=99999999999999999999999\nResign=999999999999999999\n");
  EXPECT_EQ(transTableBuckets, (1L << 25) / 8);
  EXPECT_EQ(pawnHashEntries, 1L << 24);
  EXPECT_TRUE(session.resignEnabled);
  EXPECT_EQ(session.resignThreshold, 32700);
  applyConfigText("HashSize=-999999999999999999999\nPSize=-1\n");
  EXPECT_EQ(transTableBuckets, 1);
  EXPECT_EQ(pawnHashEntries, 1);
}
