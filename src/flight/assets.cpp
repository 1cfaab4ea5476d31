// Flight images: loading and releasing them, and the animation of the last level's creatures.
#include "flight/assets.h"

#include <cmath>

#include "flight/craft.h"
#include "flight/landing.h"
#include "flight/particles.h"
#include "level/view.h"
#include "platform/images.h"
#include "shell/shell.h"

ImageHandle LandscapeImage;
ImageHandle SunImage, LensFlareImage, LensFlare2Image, HudPanelImage, NebulaImage, DebrisImage,
    FlareImage;
ImageHandle NextArrowImage;

namespace {
// The options choose 21 or 26 for screen images; anything else (a damaged options file) is 21.
int ScreenFormat(int32_t format) { return format == fmtARGB4444 ? fmtARGB4444 : fmtARGB8888; }

// Loads into a handle that lives in the packed craft block.
int LoadCraftImage(ImageHandle TCraftState::*field, const char* key, int format) {
  ImageHandle h = Craft.*field;
  const int result = LoadImage(h, key, format);
  Craft.*field = h;
  return result;
}

void FreeCraftImage(ImageHandle TCraftState::*field) {
  ImageHandle h = Craft.*field;
  FreeImage(h);
  Craft.*field = h;
}

bool LoadAllImages() {
  FreeImage(LandscapeImage);
  struct Entry {
    ImageHandle* program;
    ImageHandle TCraftState::*craft;
    const char* key;
    int format;
  };
  const Entry entries[] = {
      {&LandscapeImage, nullptr, "landscape0", fmtARGB8888},
      {&SunImage, nullptr, "sun", fmtARGB8888},
      {&LensFlareImage, nullptr, "lensflare", fmtARGB8888},
      {&LensFlare2Image, nullptr, "lensflare2", fmtARGB8888},
      {&HudPanelImage, nullptr, "anzeige", ScreenFormat(Options.MenuFormat)},
      {nullptr, &TCraftState::ImgCraft, "Kestor", fmtARGB8888},
      {nullptr, &TCraftState::ImgCraftDetail, "Kestor_detail", fmtARGB8888},
      {nullptr, &TCraftState::ImgDownfire, "downfire", fmtRGB565},
      {nullptr, &TCraftState::ImgCooling, "cooling", fmtARGB8888},
      {nullptr, &TCraftState::ImgBigfire, "bigfire", fmtARGB4444},
      {&NebulaImage, nullptr, "nebula", ScreenFormat(Options.FogFormat)},
      {&DebrisImage, nullptr, "part", fmtARGB4444},
      {&FlareImage, nullptr, "flare", fmtRGB565},
  };
  for (const Entry& e : entries) {
    const int result = e.program ? LoadImage(*e.program, e.key, e.format)
                                 : LoadCraftImage(e.craft, e.key, e.format);
    if (result != 0) return false;
  }
  return true;
}
}  // namespace

void LoadFlightAssets() {
  CoolerEmitCount = 32;
  Craft.CoolerTimer = 1001;  // the shockcooler is ready at once
  ZoomActive = false;
  // Data is always read from the program's folder; there is no working folder to change.
  if (!LoadAllImages()) FailAndTerminate();
  for (TDebris& d : Debris) d.Alive = false;
  // Alive particles from the intro or an earlier flight finish their life in this one.
  for (TExhaustParticle& p : Exhaust) p.Grounded = false;
  Craft.X = 255.0f;
  Craft.Y = 70.0f;
  Craft.Angle = 64;
  Craft.SpeedX = 0.0f;
  Craft.SpeedY = 0.0f;
  Craft.CraftScale = 256;
  const CraftDir d = CraftDirection(64);
  Craft.DirX = d.X;
  Craft.DirY = d.Y;
  Craft.Landed = 0;
}

void ReleaseFlightAssets() {
  FreeCraftImage(&TCraftState::ImgCraft);
  FreeCraftImage(&TCraftState::ImgDownfire);
  FreeCraftImage(&TCraftState::ImgBigfire);
  FreeImage(NebulaImage);
  FreeImage(DebrisImage);
  FreeImage(FlareImage);
}

void ResetFlightAssets() {
  LandscapeImage = 0;
  SunImage = LensFlareImage = LensFlare2Image = HudPanelImage = NebulaImage = DebrisImage =
      FlareImage = 0;
  NextArrowImage = 0;
}
