#include "board/plystate.h"

PlyState plyStack[plyStackSize];
int halfmoveClock[50];
