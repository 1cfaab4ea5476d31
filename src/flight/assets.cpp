// Flight images: loading and releasing them, and the animation of the last level's creatures.
#include "flight/assets.h"

#include <cmath>
#include <cstddef>
#include <cstring>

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

namespace {
// The places of the flight's images as bytes (the craft's lie in its packed block), in the
// order of TFlightImages.
struct Places {
  unsigned char* at[13];
};
Places FlightImagePlaces() {
  auto program = [](ImageHandle& h) { return reinterpret_cast<unsigned char*>(&h); };
  auto craft = [](std::size_t offset) { return reinterpret_cast<unsigned char*>(&Craft) + offset; };
  return {{program(LandscapeImage), program(SunImage), program(LensFlareImage),
           program(LensFlare2Image), program(HudPanelImage), program(NebulaImage),
           program(DebrisImage), program(FlareImage), craft(offsetof(TCraftState, ImgCraft)),
           craft(offsetof(TCraftState, ImgCraftDetail)), craft(offsetof(TCraftState, ImgDownfire)),
           craft(offsetof(TCraftState, ImgCooling)), craft(offsetof(TCraftState, ImgBigfire))}};
}
}  // namespace

void SetAsideFlightImages(TFlightImages& images) {
  const Places places = FlightImagePlaces();
  const ImageHandle none = 0;
  for (int i = 0; i < 13; ++i) {
    std::memcpy(&images.Handles[i], places.at[i], sizeof(ImageHandle));
    std::memcpy(places.at[i], &none, sizeof none);
  }
}

void PutBackFlightImages(const TFlightImages& images) {
  const Places places = FlightImagePlaces();
  for (int i = 0; i < 13; ++i) {
    ImageHandle now;
    std::memcpy(&now, places.at[i], sizeof now);
    FreeImage(now);
    std::memcpy(places.at[i], &images.Handles[i], sizeof(ImageHandle));
  }
}

void ResetFlightAssets() {
  LandscapeImage = 0;
  SunImage = LensFlareImage = LensFlare2Image = HudPanelImage = NebulaImage = DebrisImage =
      FlareImage = 0;
  NextArrowImage = 0;
}
