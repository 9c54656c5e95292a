#include "tablegen/generate.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdint>

#include "egtb/classes.h"
#include "tablegen/closure.h"
#include "tablegen/materials.h"
#include "tablegen/session.h"
#include "tablegen/solve.h"
#include "tablegen/stats.h"

// Writes a file of the folder through a temporary file beside it.
static bool writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::string path = sessionPath(name), temporary = path + ".tmp";
  FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

// Bytes of one file of a class.
static std::vector<uint8_t> fileBytes(const EndgameClass& c, int pair, int file) {
  Material* m = findMaterial(c.strong[pair], c.weak[pair]);
  if (m->distance) return m->bytes[file];
  const IndexRange range = classIndices(c, *m);
  std::vector<uint8_t> bytes(range.count / 8, 0);
  for (long i = 0; i < range.count; i++)
    if (bitOf(m->won[file], range.first + i)) bytes[i >> 3] |= (uint8_t)(1 << (i & 7));
  return bytes;
}

bool generateTableClasses(const std::string& dir, const std::vector<int>& classes, FILE* reportTo,
                          FILE* progressTo) {
  startSession(dir, reportTo, progressTo);
  mkdir(sessionFolder.c_str(), 0777);
  std::vector<Material*> order;
  for (int k : classes)
    if (k >= 0 && k < endgameClassCount)
      for (int p = 0; p < endgameClasses[k].fileCount / 2; p++)
        requireMaterial(endgameClasses[k].strong[p], endgameClasses[k].weak[p], order);
  showProgress("solving %zu materials\n", order.size());
  for (Material* m : order) {
    auto t0 = std::chrono::steady_clock::now();
    solve(*m);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    showProgress("  %-6s solved in %.1f s\n", (m->strong + m->weak).c_str(), s);
  }
  bool ok = true;
  for (int k = 0; k < endgameClassCount; k++) {
    const EndgameClass& c = endgameClasses[k];
    bool ready = true;
    for (int p = 0; p < c.fileCount / 2; p++) {
      Material* m = findMaterial(c.strong[p], c.weak[p]);
      ready = ready && m && m->solved;
    }
    if (!ready) continue;
    bool written = true;
    for (int p = 0; p < c.fileCount / 2; p++)
      for (int f = 0; f < 2; f++)
        if (!writeFile(c.files[2 * p + f], fileBytes(c, p, f))) {
          report("cannot write %s\n", sessionPath(c.files[2 * p + f]).c_str());
          written = false;
        }
    if (written) printStats(c);
    ok = ok && written;
  }
  return ok;
}
