// The fog layer and the ground, drawn alike by the flight scene and the map editor.
#include "flight/scenery.h"

#include <algorithm>

#include "flight/assets.h"
#include "flight/hud.h"
#include "level/level.h"
#include "level/view.h"
#include "shell/shell.h"

namespace {

// Ground style numbers of the options.
enum : uint8_t {
  groundFilled = 0,
  groundLine = 1,
  groundWuLine = 2,
  groundTextured = 3,
  groundShadeTextured = 4,
};

// A segment steeper than any playable terrain could still need millions of tiles on screen;
// it gets at most kMaxTiles of them.
constexpr int64_t kMaxTiles = 64;

// The first tile of a stack that reaches the screen: the one whose lower edge, LOW + Step K,
// is no longer above it.
int64_t FirstVisibleTile(int64_t low, int64_t step) { return low < 0 ? (-low + step - 1) / step : 0; }

// Tiles of one textured segment, stacked downward every Step screen pixels until they pass the
// screen y of world 383. Tiles wholly above or below the screen are skipped: they leave no pixel.
void DrawTexturedSegment(int pattern, const int32_t (&x)[4], const int32_t (&y)[4], int64_t step,
                         int32_t stopY) {
  const int64_t top = std::min(y[0], y[3]);
  int64_t k = FirstVisibleTile(std::max(y[1], y[2]), step);
  for (const int64_t end = k + kMaxTiles;
       k < end && top + step * k < stopY && top + step * k < Canvas::Height; ++k) {
    const int64_t d = step * k;
    Screen.TextureQuad(LandscapeImage, x[0], Clamp32(y[0] + d), x[3], Clamp32(y[3] + d), x[2],
                       Clamp32(y[2] + d), x[1], Clamp32(y[1] + d), pattern, fxOpaque);
  }
}

// Screen corners of segment I's ground: its surface ends A and B and, below them, the lower
// corners of its first tile (LA, LB), whose pattern stands upright with its top edge on the surface.
struct GroundCorners {
  int32_t xa, ya, xb, yb, la, lb;
};

GroundCorners SegmentCorners(int i, bool zoom) {
  const float xa = static_cast<float>(CurrentLevel.Points[i].X);
  const float ya = static_cast<float>(CurrentLevel.Points[i].Y);
  const float xb = static_cast<float>(CurrentLevel.Points[i + 1].X);
  const float yb = static_cast<float>(CurrentLevel.Points[i + 1].Y);
  return {ViewX(xa, zoom),          ViewY(ya, zoom),          ViewX(xb, zoom),
          ViewY(yb, zoom),          ViewY(ya + 256.0f, zoom), ViewY(yb + 256.0f, zoom)};
}

}  // namespace

void DrawFogLayer(const HiddenRects* hidden) {
  if (CurrentLevel.Background != 1) return;
  const int32_t bx = ScreenRound(BackgroundX), by = ScreenRound(BackgroundY);
  for (int i = 0; i <= 4; ++i) {
    Screen.DrawImageScaledColored(NebulaImage, 192 * i - bx - 192, 192 - by, 384,
                                  CurrentLevel.FogColor, 0, fxBlend, hidden);
  }
}

void DrawGround(bool zoom) {
  int first = 0, last = -1;
  ViewPointRange(first, last);
  SegmentRange(first, last);
  const uint8_t style = Options.Ground;
  const TColor32 color = CurrentLevel.GroundColor;
  const int32_t floorY = ViewY(383.0f, zoom);
  for (int i = first; i <= last; ++i) {
    const GroundCorners g = SegmentCorners(i, zoom);
    const int pattern = i % 8;
    switch (style) {
      case groundFilled:
        Screen.FillQuad(g.xa, g.ya, g.xa, floorY, g.xb, floorY, g.xb, g.yb, color, fxOpaque);
        break;
      case groundLine:
        Screen.Line(g.xa, g.ya, g.xb, g.yb, color, fxOpaque);
        break;
      case groundWuLine:
        Screen.WuLine(g.xa, g.ya, g.xb, g.yb, color);
        break;
      case groundTextured:
      case groundShadeTextured: {
        // Corners of the first tile: surface left, lower left, lower right, surface right.
        const int32_t tx[4] = {g.xa, g.xa, g.xb, g.xb};
        const int32_t ty[4] = {g.ya, g.la, g.lb, g.yb};
        if (style == groundTextured) {
          DrawTexturedSegment(pattern, tx, ty, zoom ? 512 : 256, floorY);
        } else {
          Screen.ShadedTextureQuad(LandscapeImage, tx[0], ty[0], tx[3], ty[3], tx[2], ty[2], tx[1],
                                   ty[1], 255, 255, 0, 0, pattern, fxOpaque);
          Screen.FillQuad(tx[1], ty[1], g.xa, floorY, g.xb, floorY, tx[2], ty[2], 0xFF000000u,
                          fxOpaque);
        }
        break;
      }
      default:
        break;  // an unknown style from a damaged options file draws no ground
    }
  }
}

// Pixels that DrawGround paints over with opaque ground, so the sky and the fog need not be drawn
// there first. Only pixel centres strictly inside a quad count, or on an edge two quads of one
// segment share (the rasteriser gives every centre there to one of them): columns strictly
// between the segment's ends, rows from the lower surface end down to where the ground stops.
void GroundHidden(HiddenRects& hidden, bool zoom) {
  hidden.Count = 0;
  const uint8_t style = Options.Ground;
  if (style != groundFilled && style != groundTextured && style != groundShadeTextured) return;
  if (style != groundFilled && !Canvas::CanDraw(LandscapeImage)) return;
  int first = 0, last = -1;
  ViewPointRange(first, last);
  SegmentRange(first, last);
  const int64_t floorY = ViewY(383.0f, zoom);
  for (int i = first; i <= last; ++i) {
    const GroundCorners g = SegmentCorners(i, zoom);
    int64_t top = std::max(g.ya, g.yb), bottom = floorY;
    if (style == groundShadeTextured) {
      // The black fill below the tile joins it only when both its upper corners lie above the
      // floor; otherwise the tile alone counts.
      if (std::max(g.la, g.lb) > floorY) bottom = std::min<int64_t>(bottom, std::min(g.la, g.lb));
    } else if (style == groundTextured) {
      // Stacked tiles meet edge to edge only when each is exactly one step tall.
      const int64_t step = zoom ? 512 : 256;
      if (int64_t{g.la} - g.ya != step || int64_t{g.lb} - g.yb != step) continue;
      // Only the tiles DrawTexturedSegment draws.
      const int64_t k = FirstVisibleTile(std::max(g.la, g.lb), step);
      top += step * k;
      bottom = std::min(bottom, std::min(g.ya, g.yb) + step * (k + kMaxTiles));
    }
    hidden.Add(std::min(g.xa, g.xb), top, std::max(g.xa, g.xb), bottom);
  }
}
