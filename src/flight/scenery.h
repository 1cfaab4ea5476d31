// The layers of the landscape that the flight scene and the map editor both draw: the fog layer and the ground.
#pragma once
#include "platform/canvas.h"

// The fog layer, when the level has one (Background 1): five copies of the nebula tinted with
// the fog colour, 192 pixels apart, placed by the background offsets. Pixels in HIDDEN may be
// left out.
void DrawFogLayer(const HiddenRects* hidden);
// The ground of the visible segments in the options' ground style, through the zoomed view
// when ZOOM is set.
void DrawGround(bool zoom);
// The pixels DrawGround(ZOOM) paints over with opaque ground, so what lies below it need not be
// drawn there first.
void GroundHidden(HiddenRects& hidden, bool zoom);
