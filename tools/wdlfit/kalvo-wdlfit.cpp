// kalvo-wdlfit: fits the win/draw/loss model that UCI_ShowWDL prints to
// kalvo-datagen's positions, and prints the model as the engine's source
// writes it (src/search/wdl.cpp).
//
//   kalvo-wdlfit [--min-positions N] FILE [FILE ...]
#include <cstdio>
#include <string>
#include <vector>

#include "common/flags.h"
#include "datagen/packed.h"
#include "train/dataset.h"
#include "wdlfit/fit.h"

// The material of a record as the model counts it (-1 when its men cannot be read).
static int recordMaterial(const PackedPosition& r) {
  static const int worth[7] = {0, 1, 3, 3, 5, 9, 0};
  PackedMan men[32];
  const int n = unpackMen(r, men);
  if (n < 0) return -1;
  int material = 0;
  for (int i = 0; i < n; i++) material += worth[men[i].type];
  return material;
}

int main(int argc, char** argv) {
  std::vector<std::string> files;
  long minimumPositions = defaultWdlMinimumPositions;
  FlagTable flags = {"kalvo-wdlfit",
                     "usage: kalvo-wdlfit [--min-positions N] FILE [FILE ...]\n",
                     {{"--min-positions", "N",
                       "a material with fewer positions gets no fit of its own" +
                           defaultNote(defaultWdlMinimumPositions),
                       wholeFlag(minimumPositions, 1, 1000000000)}}};
  flags.refusedExit = 1;
  flags.operandName = "FILE";
  flags.operandHelp = "kalvo-datagen's positions (records, or text lines with a score)";
  flags.readOperand = [&files](const std::string& file, std::string&) {
    files.push_back(file);
    return true;
  };
  if (const int exitCode = readCommandLine(argc, argv, flags); exitCode >= 0) return exitCode;
  if (files.empty()) return refuseCommandLine(flags, "no data file given");
  TrainSet set;
  for (const std::string& file : files) {
    std::string error;
    if (!readTrainFile(file, true, set, error)) {
      std::fprintf(stderr, "kalvo-wdlfit: %s\n", error.c_str());
      return 1;
    }
  }
  WdlCounts counts;
  for (const PackedPosition& r : set.positions) {
    const int material = recordMaterial(r);
    if (material >= 0) countWdlPosition(counts, material, r.score, r.result);
  }
  std::printf("positions: %ld counted, %ld scored beyond %d left out\n", counts.counted, counts.leftOut,
              wdlScoreLimit);
  const WdlFit fit = fitWdlModel(counts, minimumPositions);
  std::printf("material positions  centre  width  fitted-centre fitted-width\n");
  for (const WdlMaterialFit& f : fit.materials) {
    double c, w;
    wdlCurve(fit.model, f.material, c, w);
    std::printf("%8d %9ld %7.1f %6.1f %14.1f %12.1f\n", f.material, f.positions, f.centre, f.width, c, w);
  }
  const double* a = fit.model.centre;
  const double* b = fit.model.width;
  std::printf("const WdlModel engineWdlModel = {\n    {%.3f, %.3f, %.3f, %.3f},\n    {%.3f, %.3f, %.3f, %.3f},\n};\n",
              a[0], a[1], a[2], a[3], b[0], b[1], b[2], b[3]);
  return 0;
}
