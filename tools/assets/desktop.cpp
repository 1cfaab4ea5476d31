// What an installed game brings besides its data: the desktop icons and the example maps.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/art.h"
#include "assets/builders.h"
#include "assets/images.h"
#include "level/level.h"
#include "platform/ioerror.h"
#include "platform/pngio.h"
#include "platform/safewrite.h"

namespace {

using namespace art;

// The kestor in its descent over a glowing flame, on dark phosphor glass framed in gunmetal:
// the game's own craft art, recognisable at 48 px.
Img DrawIcon(int size) {
  const int k = 4;
  const float n = float(size);
  Img im(size, size, float(k));
  const float r = n * 0.18f;
  auto plate = [&](float x, float y) { return SdBox(x, y, n / 2, n / 2, n / 2 - 1, n / 2 - 1, r); };
  // Gunmetal frame, then the glass inset with a vignette toward its edge.
  Paint(im, plate, [&](float x, float y, float d) {
    const float lit = Bevel(plate, x, y, d, n * 0.05f);
    return Shade(Hex(0x2B3036), lit > 0 ? 0.5f * lit : 0.6f * lit);
  });
  const float inset = n * 0.06f;
  auto glass = [&](float x, float y) {
    return SdBox(x, y, n / 2, n / 2, n / 2 - 1 - inset, n / 2 - 1 - inset, r * 0.7f);
  };
  Paint(im, glass, [&](float x, float y, float) {
    const float e = Len(x - n * 0.45f, y - n * 0.4f) / (n * 0.62f);
    return Mix(Hex(0x0B4A26), Hex(0x02110A), Clamp01(e));
  });
  // The flame below the bell: a bright core fading along the fire ramp into the glass.
  const float fx = n * 0.5f, fy = n * 0.78f;
  MapPixels(im, [&](float x, float y, Px p) {
    if (glass(x, y) > 0) return p;
    const float t = Clamp01(Len((x - fx) / (n * 0.12f), (y - fy) / (n * 0.17f)));
    const Rgba c = Ramp({Hex(0xFFFFF0), Hex(0xFFF0A0), Hex(0xFFD050), Hex(0xFF9A20), Hex(0xE05010),
                         Hex(0xA02808)}, t);
    const float w = std::pow(1 - t, 1.3f);
    p.r = Lerp(p.r, c.r, w);
    p.g = Lerp(p.g, c.g, w);
    p.b = Lerp(p.b, c.b, w);
    return p;
  });
  Img out = Downsample(im, k);
  const int craft = int(std::lround(n * 0.56f));
  Composite(out, DrawKestorSprite(craft, size >= 64), (size - craft) / 2, int(std::lround(n * 0.16f)));
  return out;
}

struct ExampleMap {
  const char* file;
  const char* title;  // at most 12 characters
  uint8_t landscape;
  float gravity, wind;
  int32_t temperature;
  uint32_t ground, fog, sky;  // 0xRRGGBB
  int points;
  float hills, roughness;  // height of the long waves and of the short ones
  int places[5];           // landing places (last point index of each flat)
  uint8_t kinds[5];
};

// Four worlds of rising difficulty: a calm moon, a windy red valley, a hot and heavy ridge and a
// long icy run whose wind blows back.
const ExampleMap kMaps[] = {
    {"tycho-basin.kmf", "Tycho Basin", 0, 0.008f, 0.0f, 250, 0x6E6E70, 0x3A3A3C, 0x000008, 110,
     140, 30, {9, 30, 55, 80, 104}, {0, 1, 0, 2, 4}},
    {"valles-steps.kmf", "Valles Steps", 2, 0.014f, 0.18f, 210, 0x8E3E1E, 0x4A1E10, 0x784632, 160,
     260, 60, {8, 40, 75, 118, 152}, {0, 1, 2, 1, 4}},
    {"ishtar-ridge.kmf", "Ishtar Ridge", 3, 0.018f, -0.12f, 420, 0xA8801E, 0x5A4210, 0xAA8C46,
     140, 320, 45, {10, 38, 64, 96, 132}, {1, 0, 2, 3, 4}},
    {"europa-run.kmf", "Europa Run", 5, 0.007f, -0.3f, 100, 0xB8CCDA, 0x6A7A88, 0x050A1E, 240, 200,
     25, {9, 60, 120, 180, 232}, {0, 2, 1, 3, 4}},
};

TLevel MakeLevel(const ExampleMap& m, int index) {
  TLevel L;
  std::memset(&L, 0, sizeof L);
  auto rgb = [](uint32_t c, uint8_t& r, uint8_t& g, uint8_t& b) {
    r = uint8_t(c >> 16);
    g = uint8_t(c >> 8);
    b = uint8_t(c);
  };
  L.Gravity = m.gravity;
  rgb(m.ground, L.GroundRed, L.GroundGreen, L.GroundBlue);
  L.GroundColor = PackColor(L.GroundRed, L.GroundGreen, L.GroundBlue);
  L.Title.Set(m.title);
  L.Background = 1;
  rgb(m.fog, L.FogRed, L.FogGreen, L.FogBlue);
  L.FogColor = PackColor(L.FogRed, L.FogGreen, L.FogBlue);
  L.BackgroundSpeed = 0.4f;
  L.StartFuel = 1000.0f;
  L.PointCount = m.points;
  L.Landscape = m.landscape;
  // Long waves and short ridges from fixed sines and a hashed jitter: the same map on every build.
  for (int i = 0; i < kMaxPoints; ++i) {
    const float t = float(i);
    const float y = 100 - m.hills * (0.6f * std::sin(t * 0.071f + index) + 0.4f * std::sin(t * 0.19f + 2 * index)) +
                    m.roughness * (HashF(uint32_t(i), uint32_t(index)) - 0.5f) * 2;
    L.Points[i] = TLevelPoint{32 * i, int32_t(std::lround(y))};
  }
  // Walls at both ends keep the craft inside the landscape's width.
  L.Points[0].Y = L.Points[2].Y - 260;
  L.Points[1].Y = L.Points[2].Y - 120;
  L.Points[m.points - 1].Y = L.Points[m.points - 3].Y - 260;
  L.Points[m.points - 2].Y = L.Points[m.points - 3].Y - 120;
  for (int k = 0; k < 5; ++k) {
    const int c = m.places[k];
    L.PlaceIndex[k] = c;
    L.PlaceKind[k] = m.kinds[k];
    L.Points[c - 1].Y = L.Points[c].Y = L.Points[c - 2].Y;
  }
  // The start: high above the first landing place, at rest, with time to take the controls.
  L.StartX = float(32 * (m.places[0] - 1));
  L.StartY = float(L.Points[m.places[0]].Y - 400);
  rgb(m.sky, L.SkyRed, L.SkyGreen, L.SkyBlue);
  L.SunX = 380;
  L.SunY = 70;
  L.SunScale = 2.0f;
  L.Wind = m.wind;
  L.Temperature = m.temperature;
  return L;
}

}  // namespace

bool BuildIcons(const std::string& outDir) {
  // The sizes desktops ask for, from the panel's 16 px to the software centre's 256 px; the
  // 64 px one is also the game window's own icon (icon.png beside the data).
  for (int size : {16, 32, 48, 64, 128, 256}) {
    const Img icon = DrawIcon(size);
    std::vector<uint32_t> pixels;
    AppendPixels(icon, pixels);
    const std::string folder = outDir + "/icons/" + std::to_string(size);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string error;
    bool ok = !ec && WritePng(folder + "/kestor-tomavind.png", size, size, pixels.data(), true, error);
    if (ok && size == 64) ok = WritePng(outDir + "/icon.png", size, size, pixels.data(), true, error);
    if (!ok) {
      std::fprintf(stderr, "icons: %s\n", ec ? ec.message().c_str() : error.c_str());
      return false;
    }
  }
  return true;
}

bool BuildExampleMaps(const std::string& outDir) {
  const std::string folder = outDir + "/maps";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  try {
    for (std::size_t i = 0; i < std::size(kMaps); ++i) {
      const TLevel level = MakeLevel(kMaps[i], int(i));
      WriteFileSafely(folder + "/" + kMaps[i].file, &level, sizeof level);
    }
  } catch (const IOError& e) {
    std::fprintf(stderr, "maps: %s\n", e.what());
    return false;
  }
  return true;
}
