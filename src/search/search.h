// What the layers above use of the search: the move choice, its limits and
// time control, its threads, and the tables it keeps between moves.
#pragma once

#include "search/limits.h"
#include "search/pool.h"
#include "search/pv.h"
#include "search/think.h"
#include "search/thread.h"
#include "search/timecontrol.h"
#include "search/transtable.h"
