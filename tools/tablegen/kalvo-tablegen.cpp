// kalvo-tablegen: builds the endgame table files by retrograde analysis.
//
//   kalvo-tablegen [-o DIR] [CLASS ...]           generate classes into DIR
//   kalvo-tablegen --verify [-o DIR] [CLASS ...]  check the files in DIR
//
// With no class named, all 21 classes are handled.
#include <cctype>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "common/flags.h"
#include "egtb/classes.h"
#include "egtb/tables.h"
#include "search/init.h"
#include "tablegen/generate.h"
#include "tablegen/verify.h"

// Number of a class named in any letter case ("KQK", "kpkrab", ...), -1 when unknown.
static int tableClassNumber(const std::string& name) {
  std::string upper = name;
  for (char& ch : upper) ch = (char)std::toupper((unsigned char)ch);
  return endgameClassNumber(upper);
}

// The classes in the help, ten to a line.
static std::string classList() {
  std::string text = "the classes handled (default all), in any letter case:";
  for (int k = 0; k < endgameClassCount; k++) text += std::string(k % 10 == 0 ? "\n" : " ") + endgameClasses[k].name;
  return text;
}

int main(int argc, char** argv) {
  bool verify = false;
  std::string dir = ".";
  std::vector<int> wanted;
  const std::string classHelp = classList();
  FlagTable flags = {"kalvo-tablegen",
                     "usage: kalvo-tablegen [--verify] [-o DIR] [CLASS ...]\n",
                     {
                         {"--verify", nullptr, "check the files in DIR instead of generating them", switchFlag(verify)},
                         {"-o", "DIR", "the tables' folder" + defaultNote(dir), textFlag(dir)},
                     },
                     1};
  flags.operandName = "CLASS";
  flags.operandHelp = classHelp.c_str();
  flags.readOperand = [&wanted](const std::string& name, std::string& why) {
    const int k = tableClassNumber(name);
    if (k < 0) why = "unknown class " + name;
    wanted.push_back(k);
    return k >= 0;
  };
  if (const int exitCode = readCommandLine(argc, argv, flags); exitCode >= 0) return exitCode;
  if (wanted.empty())
    for (int k = 0; k < endgameClassCount; k++) wanted.push_back(k);

  initTables();
  auto start = std::chrono::steady_clock::now();
  auto elapsed = [&]() { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };

  if (verify) {
    long faults = verifyTableClasses(dir, wanted, stdout, stderr);
    std::printf("verified in %.1f s: %s\n", elapsed(), faults ? "FAILED" : "all classes ok");
    return faults ? 1 : 0;
  }
  bool ok = generateTableClasses(dir, wanted, stdout, stderr);
  std::printf("generated in %.1f s\n", elapsed());
  return ok ? 0 : 1;
}
