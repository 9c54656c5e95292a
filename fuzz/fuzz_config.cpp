// A configuration text through the key=value reader: every size must come
// out workable and every mask must fit its table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "egtb/tables.h"
#include "eval/pawnhash.h"
#include "search/transtable.h"
#include "shell/config.h"
#include "shell/shellstate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  applyConfigText(std::string((const char*)data, size));
  if (transTableBuckets < 1 || transTableMask != transTableBuckets - 1) abort();
  if (pawnHashEntries < 1 || pawnHashMask != pawnHashEntries - 1) abort();
  if (session.resignEnabled && (session.resignThreshold < 1 || session.resignThreshold > 32700)) abort();
  if (egtbPath.empty()) abort();
  return 0;
}
