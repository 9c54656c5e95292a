// Syzygy table files are checked before any is used: the generator's files
// pass (their embedded checksums match ours), and a damaged one is named
// with what is wrong and keeps every table of the path out.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "egtb/cityhash.h"
#include "egtb/syzygy.h"
#include "test_support.h"

namespace fs = std::filesystem;

static const char* const fixtureNames[] = {"KQvK.rtbw", "KQvK.rtbz", "KRvK.rtbw", "KRvK.rtbz", "KBvK.rtbw",
                                           "KBvK.rtbz", "KNvK.rtbw", "KNvK.rtbz", "KPvK.rtbw", "KPvK.rtbz"};

static std::string fixture(const std::string& name) { return std::string(KALVO_FIXTURES_DIR) + "/syzygy/" + name; }

static std::string contents(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A fresh folder holding copies of the fixtures.
static std::string copyOfFixtures() {
  std::string pattern = (fs::temp_directory_path() / "kalvo-syzygy-XXXXXX").string();
  if (!mkdtemp(&pattern[0])) return std::string();
  for (const char* name : fixtureNames) fs::copy_file(fixture(name), pattern + "/" + name);
  return pattern;
}

TEST(SyzygyFiles, TheGeneratorsFilesPassTheirChecks) {
  for (const char* name : fixtureNames) {
    const std::string kind = std::string(name).substr(4);
    EXPECT_EQ(checkSyzygyFile(fixture(name), kind == ".rtbw" ? 0 : 2, 3), "") << name;
  }
  // Files of every length path of the hash: 80 bytes (short), more than 240.
  const std::string small = contents(fixture("KBvK.rtbw")), large = contents(fixture("KPvK.rtbw"));
  ASSERT_EQ(small.size(), 80u);
  ASSERT_GT(large.size(), 240u);
}

// The checksum reaches every byte: one changed anywhere before the stored
// sum is caught, wherever it is.
TEST(SyzygyFiles, AnyChangedByteFailsTheChecksum) {
  const std::string original = contents(fixture("KPvK.rtbz"));
  ASSERT_EQ(original.size() % 64, 16u);
  uint64_t sum[2];
  tableChecksum((const unsigned char*)original.data(), original.size() - 16, sum);
  for (size_t at = 4; at < original.size() - 16; at += 97) {
    std::string changed = original;
    changed[at] ^= 0x20;
    uint64_t other[2];
    tableChecksum((const unsigned char*)changed.data(), changed.size() - 16, other);
    EXPECT_FALSE(other[0] == sum[0] && other[1] == sum[1]) << "byte " << at;
  }
}

TEST(SyzygyFiles, ADamagedFileIsNamedAndKeepsTheTablesOut) {
  struct Damage {
    const char* file;
    void (*apply)(std::string& content);
    const char* problem;
  };
  const Damage cases[] = {
      {"KQvK.rtbz", [](std::string& c) { c[200] ^= 1; }, "KQvK.rtbz fails its checksum"},
      {"KRvK.rtbw", [](std::string& c) { c[c.size() - 1] ^= 1; }, "KRvK.rtbw fails its checksum"},
      {"KPvK.rtbw", [](std::string& c) { c.resize(c.size() - 64); }, "KPvK.rtbw fails its checksum"},
      {"KPvK.rtbz", [](std::string& c) { c.resize(c.size() - 1); }, "KPvK.rtbz is truncated"},
      {"KNvK.rtbw", [](std::string& c) { c.clear(); }, "KNvK.rtbw is truncated"},
      {"KBvK.rtbw", [](std::string& c) { c[0] = 0; }, "KBvK.rtbw is not a Syzygy table"},
      {"KBvK.rtbz", [](std::string& c) { c = contents(fixture("KBvK.rtbw")); }, "KBvK.rtbz is not a Syzygy table"},
  };
  for (const Damage& d : cases) {
    const std::string folder = copyOfFixtures();
    ASSERT_FALSE(folder.empty());
    std::string content = contents(fixture(d.file));
    d.apply(content);
    std::ofstream(folder + "/" + d.file, std::ios::binary | std::ios::trunc) << content;
    std::string problem;
    EXPECT_EQ(initSyzygy(folder, problem), 0) << d.problem;
    EXPECT_EQ(problem, d.problem);
    EXPECT_EQ(syzygyMen(), 0);
    fs::remove_all(folder);
  }
  std::string none;
  initSyzygy("", none);
}

TEST(SyzygyFiles, PathsOfSeveralFoldersAndOfNone) {
  const std::string folder = copyOfFixtures();
  ASSERT_FALSE(folder.empty());
  const std::string missing = (fs::temp_directory_path() / "kalvo-no-such-folder").string();
  std::string problem;
  EXPECT_EQ(initSyzygy(missing + ":" + folder, problem), 3);
  EXPECT_EQ(problem, "");
  EXPECT_EQ(syzygyMen(), 3);
  EXPECT_EQ(initSyzygy(missing, problem), 0);
  EXPECT_EQ(problem, "no Syzygy tables found there");
  EXPECT_EQ(syzygyMen(), 0);
  EXPECT_EQ(initSyzygy("", problem), 0);
  EXPECT_EQ(problem, "");
  fs::remove_all(folder);
}
