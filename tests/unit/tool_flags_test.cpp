// The tools' shared command-line reader: what it stores, what it refuses and
// the help it prints; and that every tool's program refuses a bad line.
#include <gtest/gtest.h>

#include <sstream>

#include "common/flags.h"
#include "test_support.h"

namespace {

// What a small tool's flags store.
struct Read {
  std::string out;
  int count = 0;
  double rate = 0;
  bool on = false;
  std::vector<std::string> list, operands;
};

FlagTable testFlags(Read& r, bool operands) {
  FlagTable t = {"kalvo-x",
                 "usage: kalvo-x [flags]\n",
                 {
                     {"--out", "FILE", "the file written", textFlag(r.out)},
                     {"--count", "N", "how many\nand a second line", wholeFlag(r.count, 1, 10)},
                     {"--rate", "R", "a rate", realFlag(r.rate, 0, false, 1)},
                     {"--on", nullptr, "a switch", switchFlag(r.on)},
                     {"-l", "ITEM", "repeatable", textListFlag(r.list)},
                 }};
  if (operands) {
    t.operandName = "FILE";
    t.operandHelp = "files read";
    t.readOperand = textListFlag(r.operands);
  }
  return t;
}

}  // namespace

TEST(ToolFlags, ReadsAndRefuses) {
  const std::vector<std::string> everyFlag = {"--count=3", "--out=--on", "--rate=0.5", "--on", "-l", "a",
                                              "-l", "b", "--out", "x"};
  const std::vector<std::string> withOperands = {"a", "-", "--on", "--", "--count"};
  struct Case {
    std::vector<std::string> args;
    bool operands;
    const char* error;   // "" when the line is read
  } cases[] = {
      {{"--out", "x", "--count", "3", "--rate", "0.5", "--on", "-l", "a", "-l", "b"}, false, ""},
      {everyFlag, false, ""},
      {{"--bogus"}, false, "unknown option --bogus"},
      {{"--out=x", "--countx", "3"}, false, "unknown option --countx"},
      {{"--out"}, false, "option --out needs a value"},
      {{"--on", "--count"}, false, "option --count needs a value"},
      {{"--on=yes"}, false, "option --on takes no value"},
      {{"--out", ""}, false, "bad value for --out: \"\""},
      {{"--count", "0"}, false, "bad value for --count: \"0\" (a whole number from 1 to 10 is needed)"},
      {{"--count", "3x"}, false, "bad value for --count: \"3x\" (a whole number from 1 to 10 is needed)"},
      {{"--count="}, false, "bad value for --count: \"\" (a whole number from 1 to 10 is needed)"},
      {{"--rate", "0"}, false, "bad value for --rate: \"0\" (a number above 0, at most 1 is needed)"},
      {{"--rate", "nan"}, false, "bad value for --rate: \"nan\" (a number above 0, at most 1 is needed)"},
      {{"stray"}, false, "unexpected argument \"stray\""},
      {{"--", "--on"}, false, "unexpected argument \"--on\""},
      {withOperands, true, ""},
      {{"a", ""}, true, "bad argument \"\""},
      {{"-x", "a"}, true, "unknown option -x"},
  };
  for (const Case& c : cases) {
    Read r;
    FlagTable t = testFlags(r, c.operands);
    std::string error;
    const bool read = parseFlags(c.args, t, error);
    EXPECT_EQ(read, *c.error == 0) << c.error;
    EXPECT_EQ(error, c.error);
  }

  Read r;
  FlagTable t = testFlags(r, false);
  std::string error;
  ASSERT_TRUE(parseFlags(everyFlag, t, error)) << error;
  EXPECT_EQ(r.out, "x");
  EXPECT_EQ(r.count, 3);
  EXPECT_EQ(r.rate, 0.5);
  EXPECT_TRUE(r.on);
  EXPECT_EQ(r.list, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(flagGiven(t, "--count"));
  EXPECT_FALSE(flagGiven(FlagTable(testFlags(r, false)), "--count"));

  Read o;
  FlagTable operandTable = testFlags(o, true);
  ASSERT_TRUE(parseFlags(withOperands, operandTable, error)) << error;
  EXPECT_EQ(o.operands, (std::vector<std::string>{"a", "-", "--count"}));
  EXPECT_TRUE(o.on);
  EXPECT_EQ(o.count, 0);
}

// The help: a line a flag, its help from one column, continued lines under
// it; the defaults it notes.
TEST(ToolFlags, HelpLinesUpTheRows) {
  Read r;
  std::ostringstream help;
  printFlagHelp(testFlags(r, true), help);
  EXPECT_EQ(help.str(),
            "usage: kalvo-x [flags]\n"
            "  --out FILE  the file written\n"
            "  --count N   how many\n"
            "              and a second line\n"
            "  --rate R    a rate\n"
            "  --on        a switch\n"
            "  -l ITEM     repeatable\n"
            "  FILE        files read\n");
  // A default as the help notes it: whole numbers in full, at any size.
  EXPECT_EQ(defaultNote("book.bk"), " (default book.bk)");
  EXPECT_EQ(defaultNote(16384), " (default 16384)");
  EXPECT_EQ(defaultNote(40000000), " (default 40000000)");
  EXPECT_EQ(defaultNote(0.5), " (default 0.5)");
  EXPECT_EQ(defaultNote(1e-8), " (default 1e-08)");
  EXPECT_TRUE(helpWanted({"--out", "x", "-h"}));
  EXPECT_TRUE(helpWanted({"--help"}));
  EXPECT_FALSE(helpWanted({"--helpme", "-hx"}));
}

// Each tool refuses an unknown flag and a flag without its value, with the
// help on standard error, and prints the help when asked.
TEST(ToolFlags, EveryToolRefusesABadLine) {
  for (const char* tool : {KALVO_BOOK_TOOL, KALVO_TUNE_TOOL, KALVO_DATAGEN_TOOL, KALVO_TRAIN_TOOL}) {
    ToolRun r = runTool(tool, {"--no-such-flag", "x"});
    EXPECT_EQ(r.code, 2) << tool;
    EXPECT_NE(r.err.find("unknown option --no-such-flag\nusage: "), std::string::npos) << r.err;
    r = runTool(tool, {"x.pgn", "--threads"});
    EXPECT_EQ(r.code, 2) << tool;
    EXPECT_NE(r.err.find("usage: "), std::string::npos) << r.err;
    r = runTool(tool, {"--help"});
    EXPECT_EQ(r.code, 0) << tool;
    EXPECT_EQ(r.out.rfind("usage: ", 0), 0u) << r.out;
  }
}
