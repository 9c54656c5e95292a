#include "board/makemove.h"

// Every right is kept but those whose king or rook stands on the square.
static const int keep = 255;
const int castleMask[64] = {
    keep & ~whiteLongRight, keep, keep, keep, keep & ~whiteRights, keep, keep, keep & ~whiteShortRight,
    keep, keep, keep, keep, keep, keep, keep, keep,
    keep, keep, keep, keep, keep, keep, keep, keep,
    keep, keep, keep, keep, keep, keep, keep, keep,
    keep, keep, keep, keep, keep, keep, keep, keep,
    keep, keep, keep, keep, keep, keep, keep, keep,
    keep, keep, keep, keep, keep, keep, keep, keep,
    keep & ~blackLongRight, keep, keep, keep, keep & ~blackRights, keep, keep, keep & ~blackShortRight};
