#include "search/init.h"

#include "eval/network.h"

#include "board/attacks.h"
#include "board/keys.h"
#include "board/masks.h"
#include "egtb/tables.h"
#include "eval/evaltables.h"
#include "search/alphabeta.h"

void initTables() {
  initBoardMasks();
  initAttackTables();
  initEvalMasks();
  loadEmbeddedNetwork();
  initEndgameIndexTables();
  initHashKeys();
  initReductions();
}
