// The flight scene: sky, stars, sun, fog, ground, craft, particles, creatures, flares, then the HUD.
#include "flight/render.h"

#include <algorithm>
#include <cmath>

#include "flight/assets.h"
#include "flight/craft.h"
#include "flight/flight.h"
#include "flight/hud.h"
#include "flight/landing.h"
#include "flight/particles_draw.h"
#include "flight/roinks.h"
#include "level/level.h"
#include "level/view.h"
#include "shell/helpers.h"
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

// World to screen for the layers that follow the zoom.
int32_t ViewX(float x, bool zoom) { return zoom ? ZoomX(x) : ToScreenX(x); }
int32_t ViewY(float y, bool zoom) { return zoom ? ZoomY(y) : ToScreenY(y); }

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

void DrawGround() {
  const bool zoom = ZoomActive;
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
void GroundHidden(HiddenRects& hidden) {
  hidden.Count = 0;
  const uint8_t style = Options.Ground;
  if (style != groundFilled && style != groundTextured && style != groundShadeTextured) return;
  if (style != groundFilled && !Canvas::CanDraw(LandscapeImage)) return;
  const bool zoom = ZoomActive;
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

void DrawCraft() {
  if (ZoomActive) {
    Screen.DrawImageRotated(Craft.ImgCraftDetail, ZoomX(Craft.X), ZoomY(Craft.Y), Craft.Angle,
                            Craft.CraftScale, 0, fxBlend);
  } else {
    Screen.DrawImageRotated(Craft.ImgCraft, ToScreenX(Craft.X), ToScreenY(Craft.Y), Craft.Angle,
                            Craft.CraftScale, 0, fxBlend);
  }
}

void DrawFootLights() {
  if (TickCount >= 128) return;
  const bool zoom = ZoomActive;
  const int scale = zoom ? 128 : 64;
  Screen.DrawImageRotated(FlareImage, ViewX(Craft.LeftFootX, zoom), ViewY(Craft.LeftFootY, zoom),
                          32, scale, 0, fxAdd);
  Screen.DrawImageRotated(FlareImage, ViewX(Craft.RightFootX, zoom),
                          ViewY(Craft.RightFootY, zoom), 32, scale, 0, fxAdd);
}

void DrawCreatures() {
  Screen.SetFiltering(false);
  for (const TRoink& r : Roinks) {
    if (!r.OnScreen) continue;
    Screen.DrawImageRotatedColored(RoinkImage, ToScreenX(r.PosX), ToScreenY(r.PosY), r.Angle,
                                   r.Scale, r.Color, r.Pattern,
                                   r.Facing == 1 ? fxBlend : fxBlend | fxMirror);
  }
  RoinkFont.Scale = 256;
  constexpr std::string_view kWord = "roink";
  const int width = TextWidth(RoinkFont, kWord);
  for (int i = 0; i <= 18; ++i) {
    const TRoink& r = Roinks[i];
    const int64_t sx = ToScreenX(r.BaseX);
    const int64_t x = TickCount < 128 ? sx + 40 : sx - width - 40;
    TextOut(Screen, RoinkFont, kWord, Clamp32(x), Clamp32(int64_t{ToScreenY(r.BaseY)} - 30),
            0x0000FFFFu);
  }
  Screen.SetFiltering(true);
}

void DrawExplosion() {
  if (!Exploding) return;
  if (Explosion.Visible) {
    Screen.DrawImageRotated(Craft.ImgBigfire, ToScreenX(Explosion.X), ToScreenY(Explosion.Y), 64,
                            256, static_cast<int>(std::min<uint32_t>(Explosion.Frame, INT32_MAX)),
                            fxAdd);
  }
  for (const TDebris& d : Debris) {
    Screen.DrawImageRotated(DebrisImage, ToScreenX(d.X), ToScreenY(d.Y), d.Angle, 256, d.Pattern,
                            fxBlend);
  }
}

// Red guide lines from the feet to the two ends of the nearest landing flat.
void DrawPlaceGuides() {
  if (!Craft.Placedetector || Craft.NearestPlace == 255) return;
  // NearestPlace comes from a save game too: anything but 0..4 points nowhere.
  if (Craft.NearestPlace > 4) return;
  const int32_t c = CurrentLevel.PlaceIndex[Craft.NearestPlace];
  const TLevelPoint& right = CurrentLevel.Points[ClampPointIndex(c)];
  const TLevelPoint& left = CurrentLevel.Points[ClampPointIndex(int64_t{c} - 2)];
  const float cx = 32.0f * static_cast<float>(c);
  Screen.WuLine(ToScreenX(Craft.RightFootX), ToScreenY(Craft.RightFootY), ToScreenX(cx),
                ToScreenY(static_cast<float>(right.Y)), 0xFF0000FFu);
  Screen.WuLine(ToScreenX(Craft.LeftFootX), ToScreenY(Craft.LeftFootY), ToScreenX(cx - 64.0f),
                ToScreenY(static_cast<float>(left.Y)), 0xFF0000FFu);
}

void DrawLensFlares() {
  const float sunX = CurrentLevel.SunX - SunShiftX;
  const float sunY = CurrentLevel.SunY - SunShiftY;
  const int32_t sx = ScreenRound(sunX), sy = ScreenRound(sunY);
  if (!SunVisible || sx < -64 || sx > -64 + 640 || sy < -64 || sy > -64 + 512) return;
  const float dx = 255.0f - sunX, dy = 192.0f - sunY;
  struct Flare {
    const ImageHandle* image;
    double divisor;
    int scale;
    TColor32 color;
  };
  static constexpr Flare kFlares[4] = {
      {&LensFlareImage, 3.8, 256, 0xFFFF00FFu},
      {&LensFlare2Image, 2.6, 64, 0xFF00FFFFu},
      {&LensFlareImage, 2.3, 384, 0xFFFF0000u},
      {&LensFlareImage, 1.7, 128, 0xFF00FF00u},
  };
  Screen.DrawImageRotatedColored(LensFlare2Image, 255, 192, 64, 64, 0xFF0000FFu, 0, fxAdd);
  for (const Flare& f : kFlares) {
    Screen.DrawImageRotatedColored(*f.image, 255 + ScreenRound(dx / f.divisor),
                                   192 + ScreenRound(dy / f.divisor), 64, f.scale, f.color, 0,
                                   fxAdd);
  }
}

}  // namespace

void RenderFlight() {
  DrawFlightScene();
  Screen.EndScene();
  Screen.Present();
}

void DrawFlightScene() {
  // What the ground will cover is left out of the sky and the fog.
  HiddenRects hidden;
  GroundHidden(hidden);

  // 1. Sky, darkening with height.
  const uint8_t r = SkyShade[0], g = SkyShade[1], b = SkyShade[2];
  Screen.Clear(PackColor(r, g, b), &hidden);
  Screen.BeginScene();

  // 2. Stars fade in as the sky darkens.
  const uint32_t starAlpha = static_cast<uint32_t>(HudRound((765 - r - g - b) / 3.0));
  Screen.PlotPoints(StarField, 255, starAlpha * 0x1000000u + 0xFFFFFFu, fxAddAlpha);

  // 3. Sun, placed on screen and shifted only by its parallax.
  Screen.DrawImageRotated(SunImage, ScreenRound(CurrentLevel.SunX - SunShiftX),
                          ScreenRound(CurrentLevel.SunY - SunShiftY), 243,
                          ScreenRound(CurrentLevel.SunScale * 256.0f), 0, fxAdd);

  // 4. Fog layer: five tinted copies side by side.
  if (CurrentLevel.Background == 1) {
    const int32_t bx = ScreenRound(BackgroundX), by = ScreenRound(BackgroundY);
    for (int i = 0; i <= 4; ++i) {
      Screen.DrawImageScaledColored(NebulaImage, 192 * i - bx - 192, 192 - by, 384,
                                    CurrentLevel.FogColor, 0, fxBlend, &hidden);
    }
  }

  // 5.-6. Ground, filtered.
  Screen.SetFiltering(true);
  DrawGround();

  // 7.-10. Craft, foot lights, particles.
  DrawCraft();
  DrawFootLights();
  DrawExhaust();
  DrawPuffs();
  DrawCool();

  // 11. Creatures of the last campaign level.
  if (LevelNumber == 13) DrawCreatures();

  // 12.-13. Explosion and debris.
  DrawExplosion();

  // 14.-15. Placedetector guide lines, lens flares.
  DrawPlaceGuides();
  DrawLensFlares();

  // 16. HUD (17., showing the frame, is the caller's).
  DrawHud();
}
