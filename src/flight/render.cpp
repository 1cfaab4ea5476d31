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
#include "flight/scenery.h"
#include "level/level.h"
#include "level/view.h"
#include "shell/helpers.h"
#include "shell/notice.h"
#include "shell/shell.h"

namespace {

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
  DrawNoticeCentred(Canvas::Width / 2, 362);  // the landscape kept by F2, clear of the craft
  Screen.EndScene();
  Screen.Present();
}

void DrawFlightScene() {
  // What the ground will cover is left out of the sky and the fog.
  HiddenRects hidden;
  GroundHidden(hidden, ZoomActive);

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
  DrawFogLayer(&hidden);

  // 5.-6. Ground, filtered.
  Screen.SetFiltering(true);
  DrawGround(ZoomActive);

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
