// The ground under a world x in the current level.
#include "flight/ground.h"

int GroundSegment(float x) { return GroundSegmentIn(x, UsablePointCount(CurrentLevel)); }

int32_t GroundY(float x) { return GroundYIn(x, UsablePointCount(CurrentLevel)); }
