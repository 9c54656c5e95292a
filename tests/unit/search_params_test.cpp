// A tuning build's search parameters as options: listed after the engine's
// own, set within their bounds, refused outside them, back to their
// defaults on "uci". Only a tuning build has them; a normal build keeps its
// option list (the UCI transcripts check it).
#include <gtest/gtest.h>

#include "search/params.h"
#include "test_support.h"

#ifdef KALVO_TUNING
TEST(TuningOptions, ParametersTakeAndRefuseValuesAsTheOptionTableDoes) {
  initTestEngine();
  ASSERT_GT(searchParameterCount, 10);
  ASSERT_LT(searchParameterCount, maxSearchParameters);
  for (int i = 0; i < searchParameterCount; i++) {
    const SearchParameter& sp = searchParameters[i];
    EXPECT_LE(sp.min, sp.defaultValue) << sp.name;
    EXPECT_GE(sp.max, sp.defaultValue) << sp.name;
    EXPECT_GT(sp.step, 0) << sp.name;
    EXPECT_LE(sp.step, sp.max - sp.min) << sp.name;
    EXPECT_EQ(findSearchParameter(sp.name), &searchParameters[i]) << sp.name;
  }
  SearchParameter* p = findSearchParameter("futilityMargin");
  ASSERT_NE(p, nullptr);
  const std::string listed = runCommand("uci");
  EXPECT_NE(listed.find("option name futilityMargin type spin default 90 min 40 max 160\n"), std::string::npos);
  EXPECT_LT(listed.find("option name UCI_ShowWDL"), listed.find("option name futilityMargin"));
  runCommand("setoption name futilityMargin value 160");
  EXPECT_EQ(*p->value, 160);
  for (const char* bad : {"39", "161", "-90", "abc", "100x", ""}) {
    runCommand(std::string("setoption name futilityMargin value ") + bad);
    EXPECT_EQ(*p->value, 160) << bad;
  }
  runCommand("setoption name futilityMargin value 40");
  EXPECT_EQ(*p->value, 40);
  // A name no option and no parameter has changes nothing.
  runCommand("setoption name futilityMargins value 50");
  EXPECT_EQ(*p->value, 40);
  runCommand("uci");
  EXPECT_EQ(*p->value, p->defaultValue);
  // A search with changed parameters still plays a legal move.
  runCommand("setoption name reductionDivisor value 150");
  runCommand("setoption name nullReduction value 6");
  EXPECT_NE(engineMove("position startpos", "go depth 8").find("bestmove"), std::string::npos);
  runCommand("uci");
}
#else
TEST(TuningOptions, ANormalBuildHasNoParameters) { EXPECT_EQ(searchParameterCount, 0); }
#endif
