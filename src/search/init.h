// Building the engine's precomputed tables at start-up.
#pragma once

// Fills every precomputed table (board masks, attacks, evaluation masks,
// the embedded evaluation network, endgame index tables, hash keys) in
// dependency order.
void initTables();
