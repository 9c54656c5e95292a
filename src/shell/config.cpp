#include "shell/config.h"

#include "eval/pawnhash.h"
#include "search/search.h"

void readConfig() {
  resizeTransTable();
  resizePawnHash();
}
