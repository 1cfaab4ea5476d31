// Images of fire, cold and light: exhaust, explosion, cooling gas, glows, the sun, lens flares,
// the fog layer and the credits' clouds.
#include <algorithm>
#include <cmath>
#include <functional>

#include "assets/art.h"
#include "assets/images.h"

namespace {

using namespace art;
using Sdf = std::function<float(float, float)>;

// Fire ramp for additive drawing, young to old, then fading to black.
const std::vector<Rgba> kFire = {Hex(0xFFFFF0), Hex(0xFFF0A0), Hex(0xFFD050), Hex(0xFF9A20),
                                 Hex(0xE05010), Hex(0xA02808), Hex(0x501408), Hex(0x200A06)};
// Cold ramp.
const std::vector<Rgba> kCold = {Hex(0xFFFFFF), Hex(0xD0F4FF), Hex(0x90D0FF), Hex(0x4A90D0),
                                 Hex(0x204A80)};

// Light images are built on black: each pixel holds the light it adds.
void Add(Img& im, int x, int y, const Rgba& c, float k) {
  Px& p = im.At(x, y);
  p.r += c.r * k, p.g += c.g * k, p.b += c.b * k;
  p.a = 1;
}

// Fades a light image to nothing before the edge of its square.
float EdgeWindow(float x, float y, float size) {
  const float r = Len(x - size / 2, y - size / 2) / (size / 2);
  return SmoothStep(1.0f, 0.82f, r);
}

// The exhaust cools through the fire ramp into a pale, lit smoke rather than into black: the
// old puffs still add a soft light, so black text drawn over a stream of them (the main menu's
// chosen entry) stays readable to its end.
const std::vector<Rgba> kExhaust = {Hex(0xFFFFF0), Hex(0xFFF0A0), Hex(0xFFD050), Hex(0xFF9A20),
                                    Hex(0xE05010), Hex(0xA02808), Hex(0x703828), Hex(0x6A5C54)};

// One puff of engine exhaust at Age 0..15 (32 x 32).
Img DownfirePuff(int age) {
  const float t = float(age) / 15.f;
  Img im(32, 32);
  const float radius = 4.5f + 7.5f * std::sqrt(t);
  const float bright = 1.6f * std::pow(1 - t, 1.3f) + 0.1f + 0.08f * t;
  const uint32_t seed = 700u + uint32_t(age) * 13u;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
      // Turbulence grows with age: the puff breaks up as it cools.
      const float wx = Fbm(fx / 9, fy / 9, 3, seed), wy = Fbm(fx / 9 + 7, fy / 9 + 3, 3, seed + 1);
      const float r = Len(fx - 16 + wx * 4 * t, fy - 16 + wy * 4 * t) / radius;
      const float body = std::exp(-r * r * 1.6f);
      const float tex = 0.75f + 0.45f * Fbm(fx / 5, fy / 5, 3, seed + 2) * (0.3f + t);
      const float density = body * tex * EdgeWindow(fx, fy, 32);
      // Hotter in the middle and while young.
      const float heat = Clamp01(t * 1.1f + (1 - body) * 0.35f);
      const Rgba c = Ramp(kExhaust, heat);
      Add(im, x, y, c, bright * density);
    }
  return im;
}

// One frame of the explosion (64 x 64): a white flash, a fireball of billows that swells and
// cools from yellow to red, then smoke and embers flying outward.
Img BigfireFrame(int f) {
  const float t = float(f) / 15.f;
  Img im(64, 64);
  // Billows around the centre, pushed outward as the ball expands.
  struct Billow { float X, Y, R, Heat; };
  std::vector<Billow> billows;
  for (int i = 0; i < 9; ++i) {
    const float a = HashF(950, uint32_t(i)) * 2 * kPi;
    const float out = (i == 0 ? 0.f : 0.35f + 0.65f * HashF(951, uint32_t(i))) * (6 + 20 * std::sqrt(t));
    billows.push_back({32 + out * std::cos(a), 32 + out * std::sin(a),
                       (5 + 5 * HashF(952, uint32_t(i))) * (0.85f + 1.3f * std::sqrt(t)), HashF(953, uint32_t(i))});
  }
  const float bright = f == 0 ? 2.2f : 2.0f * std::pow(1 - t, 1.3f) + 0.1f;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
      const float wx = Fbm(fx / 12, fy / 12, 3, 901) * (3 + 5 * t), wy = Fbm(fx / 12 + 5, fy / 12, 3, 902) * (3 + 5 * t);
      float dens = 0, heat = 0;
      for (const Billow& b : billows) {
        const float r = Len(fx + wx - b.X, fy + wy - b.Y) / b.R;
        const float g = std::exp(-r * r * 1.5f);
        dens += g;
        heat += g * b.Heat;
      }
      if (dens > 0) heat /= dens;
      const float turb = 0.65f + 0.55f * Fbm(fx / 6 + float(f) * 0.7f, fy / 6, 4, 903);
      dens = std::min(dens, 1.6f) * turb;
      // Hot where the ball is dense and young; the outer billows cool first.
      const float cool = Clamp01(t * 1.15f + 0.25f * heat + 0.3f * SmoothStep(1.2f, 0.2f, dens) - 0.1f);
      const float w = EdgeWindow(fx, fy, 64);
      Add(im, x, y, Ramp(kFire, cool), bright * dens * 0.8f * w);
      // The flash: a white core with a wide soft glow and sparks of shrapnel.
      if (f < 3) {
        const float rr = Len(fx - 32, fy - 32);
        const float k = f == 0 ? 1.f : f == 1 ? 0.45f : 0.15f;
        const float rays = std::pow(std::fabs(std::sin(std::atan2(fy - 32, fx - 32) * 6 + 0.7f)), 24.f) * 40 / (40 + rr * rr * 0.5f);
        Add(im, x, y, Hex(0xFFF8E0), k * (36 / (36 + rr * rr * 0.3f) + 0.6f * rays) * w);
      }
    }
  // Embers thrown outward, fading as they fly.
  if (f >= 2) {
    for (int i = 0; i < 22; ++i) {
      const float a = HashF(960, uint32_t(i)) * 2 * kPi;
      const float speed = 0.5f + 0.5f * HashF(961, uint32_t(i));
      const float d = (8 + 24 * speed) * std::sqrt(t);
      const float ex = 32 + d * std::cos(a), ey = 32 + d * std::sin(a);
      const float life = Clamp01(1.2f - t * (0.8f + 0.8f * HashF(962, uint32_t(i))));
      for (int y = int(ey) - 3; y <= int(ey) + 3; ++y)
        for (int x = int(ex) - 3; x <= int(ex) + 3; ++x) {
          if (x < 0 || y < 0 || x >= 64 || y >= 64) continue;
          const float r = Len(float(x) + 0.5f - ex, float(y) + 0.5f - ey);
          Add(im, x, y, Ramp(kFire, 0.3f + 0.5f * t), life * 0.9f * std::exp(-r * r / 1.2f) * EdgeWindow(float(x), float(y), 64));
        }
    }
  }
  return im;
}

// A cold gas puff (32 x 32): bright white-blue, spreading into thin blue wisps.
Img CoolingPuff(int age) {
  const float t = float(age) / 15.f;
  Img im(32, 32);
  const float radius = 3.5f + 9 * std::sqrt(t);
  const float bright = 1.5f * std::pow(1 - t, 1.1f) + 0.08f;
  const uint32_t seed = 1100u + uint32_t(age) * 11u;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
      const float r = Len(fx - 16, fy - 16) / radius;
      const float wisp = 0.6f + 0.6f * Ridged(fx / 10, fy / 10, 1 << 12, 1 << 12, 3, seed);
      const float density = std::exp(-r * r * 1.8f) * wisp * EdgeWindow(fx, fy, 32);
      Add(im, x, y, Ramp(kCold, Clamp01(t * 0.9f + (1 - std::exp(-r * r)) * 0.3f)), bright * density);
    }
  return im;
}

// A round glow: bright core, falloff close to 1/r^2, faint diagonal glints (64 x 64). Warm.
Img Flare() {
  Img im(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const float fx = float(x) + 0.5f - 32, fy = float(y) + 0.5f - 32;
      const float r = Len(fx, fy);
      const float glow = 1 / (1 + r * r / 40.f);
      const float core = std::exp(-r * r / 30.f);
      // Glints along the axes: the foot lights are drawn turned an eighth, so they show as an X.
      const float spikes = (std::exp(-std::fabs(fx) * 1.2f) + std::exp(-std::fabs(fy) * 1.2f)) / (1 + r * 0.12f);
      const float w = EdgeWindow(fx + 32, fy + 32, 64);
      Add(im, x, y, Hex(0xFFB040), 0.9f * glow * w);
      Add(im, x, y, Hex(0xFFE8C0), 0.35f * spikes * w);
      Add(im, x, y, Hex(0xFFFFF4), 1.2f * core);
    }
  return im;
}

// The sun: a white-hot disc with a corona and faint rays (128 x 128), drawn scaled 1.5 to 4.
Img Sun() {
  Img im(128, 128, 1);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      float acc = 0;
      Rgba sum{};
      // 2 x 2 samples for a clean disc edge.
      for (int s = 0; s < 4; ++s) {
        const float fx = float(x) + 0.25f + 0.5f * float(s & 1) - 64;
        const float fy = float(y) + 0.25f + 0.5f * float(s >> 1) - 64;
        const float r = Len(fx, fy);
        const float a = std::atan2(fy, fx);
        const float disc = Clamp01(8.5f - r);
        const float limb = std::sqrt(std::max(0.f, 1 - (r / 8.5f) * (r / 8.5f)));
        const float corona = 14.f / (14.f + r * r * 0.09f);
        const float rays = 0.5f + 0.5f * Fbm(a * 3.f / kPi * 4 + 10, r * 0.02f, 8, 1 << 10, 3, 31);
        const float w = EdgeWindow(fx + 64, fy + 64, 128);
        Rgba c = Mix(Hex(0xFFD890), Hex(0xFFFFF8), limb);
        sum.r += c.r * disc * (0.75f + 0.25f * limb) + (1.0f * corona * (0.7f + 0.5f * rays)) * w * 1.0f;
        sum.g += c.g * disc * (0.75f + 0.25f * limb) + (0.86f * corona * (0.7f + 0.5f * rays)) * w * 1.0f;
        sum.b += c.b * disc * (0.75f + 0.25f * limb) + (0.62f * corona * (0.7f + 0.5f * rays)) * w * 1.0f;
        acc += 1;
      }
      im.At(x, y) = {sum.r / acc, sum.g / acc, sum.b / acc, 1};
    }
  return im;
}

// Lens flare ghosts, white (the game tints them): a soft hexagon with a brighter rim, and a
// small hot spot with a thin halo ring.
Img LensHexagon() {
  Img im(64, 64, 4);
  std::vector<V2> hex;
  for (int i = 0; i < 6; ++i) {
    const float a = kPi / 6 + float(i) * kPi / 3;
    hex.push_back({32 + 25 * std::cos(a), 32 + 25 * std::sin(a)});
  }
  PaintAll(im, [&](float x, float y) {
    const float d = SdPolygon(x, y, hex) - 2;
    const float inside = SmoothStep(1.5f, -1.5f, d);
    const float rim = std::exp(-(d + 2) * (d + 2) / 6.f);
    const float k = 0.16f * inside + 0.32f * rim * inside + 0.06f * SmoothStep(6, 0, d);
    return Rgba{k, k, k, 1};
  });
  return Downsample(im);
}

Img LensSpot() {
  Img im(64, 64, 2);
  PaintAll(im, [&](float x, float y) {
    const float r = Len(x - 32, y - 32);
    const float core = 0.9f / (1 + r * r / 20.f) * SmoothStep(30, 18, r);
    const float ring = 0.35f * std::exp(-(r - 24) * (r - 24) / 3.f);
    const float k = core + ring;
    return Rgba{k, k, k, 1};
  });
  return Downsample(im);
}

// The fog layer: soft grey clouds with alpha, repeating left to right (5 copies abut), fading
// out at the top and the bottom (128 x 128).
Img Nebula() {
  Img im(128, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      const float u = (float(x) + 0.5f) / 128, v = (float(y) + 0.5f) / 128;
      const float wx = Fbm(u * 3, v * 3, 3, 1 << 10, 4, 1201);
      const float n = Fbm(u * 4 + wx * 0.8f, v * 4, 4, 1 << 10, 5, 1202);
      const float fine = Fbm(u * 16, v * 16, 16, 1 << 10, 3, 1203);
      const float vert = SmoothStep(0.0f, 0.3f, v) * SmoothStep(1.0f, 0.68f, v);
      const float dens = Clamp01((0.55f + 0.9f * n + 0.15f * fine) * vert);
      // Ordered dither of about one 4-bit step: the LOW fog quality (4-bit alpha) then shows
      // stipple at the cloud edges instead of hard contour lines.
      static const float bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
      const float dither = (bayer[y & 3][x & 3] / 15.f - 0.5f) * (10.f / 255.f) * SmoothStep(0.f, 0.1f, dens);
      const float a = Clamp01(0.78f * dens + dither);
      // Lighter where dense, a little darker on the underside.
      const float grey = 0.72f + 0.28f * dens - 0.08f * SmoothStep(0.4f, 0.9f, v);
      im.At(x, y) = {grey * a, grey * a, grey * a, a};
    }
  return im;
}

// A soft cumulus cloud (128 x 64): round billows, each lit like a ball from the top left, the
// upper ones painted first so the lower ones swell in front of them; a flat grey underside.
Img Cloud(int k) {
  Img im(128, 64, 2);
  const uint32_t seed = 1300u + uint32_t(k) * 31u;
  struct Billow { float X, Y, R; };
  std::vector<Billow> billows;
  // A crown of big billows in the middle, shoulders at the sides, a bottom row in front.
  const float mid = 52 + 24 * (HashF(seed, 1) - 0.5f);
  const int crown = 2 + int(HashF(seed, 2) * 2);
  for (int i = 0; i < crown; ++i) {
    const float r = 14 + 7 * HashF(seed, 10, uint32_t(i));
    billows.push_back({mid + (float(i) - float(crown - 1) / 2) * 20 + 6 * (HashF(seed, 11, uint32_t(i)) - 0.5f), 44 - r * 1.05f, r});
  }
  for (int s = -1; s <= 1; s += 2) {
    const float r = 10 + 5 * HashF(seed, 20, uint32_t(s + 1));
    billows.push_back({mid + float(s) * (34 + 8 * HashF(seed, 21, uint32_t(s + 1))), 46 - r * 0.8f, r});
  }
  const int row = 5;
  for (int i = 0; i < row; ++i) {
    const float r = 8 + 4 * HashF(seed, 30, uint32_t(i));
    billows.push_back({20 + 88 * (float(i) + 0.5f) / float(row) + 4 * (HashF(seed, 31, uint32_t(i)) - 0.5f), 48 - r * 0.55f, r});
  }
  std::sort(billows.begin(), billows.end(), [](const Billow& a, const Billow& b) { return a.Y - a.R < b.Y - b.R; });
  const float lx = -0.5f, ly = -0.62f, lz = 0.6f;
  for (size_t i = 0; i < billows.size(); ++i) {
    const Billow b = billows[i];
    const uint32_t bs = seed + 100u + uint32_t(i);
    Sdf puff = [=](float x, float y) {
      // Ragged edge, and the underside cut flat.
      return std::max(SdCircle(x, y, b.X, b.Y, b.R) + 2.2f * Fbm(x / 5, y / 5, 3, bs), y - 52.f);
    };
    PaintIn(im, b.X - b.R - 5, b.Y - b.R - 5, b.X + b.R + 5, b.Y + b.R + 5, puff, [&](float x, float y, float d) {
      const float nx = (x - b.X) / b.R, ny = (y - b.Y) / b.R;
      const float nz = std::sqrt(Clamp01(1 - nx * nx - ny * ny));
      const float diff = Clamp01(nx * lx + ny * ly + nz * lz);
      float light = 0.4f + 0.62f * diff - 0.25f * SmoothStep(38, 54, y) + 0.08f * Fbm(x / 4, y / 4, 2, bs + 7);
      const Rgba c = Mix(Hex(0x707C92), Hex(0xFCFDFF), Clamp01(light));
      // Thin, see-through cloud with soft edges: the credits' yellow text, added on top, must
      // stay readable where a cloud drifts over it.
      return WithAlpha(c, 0.5f * SmoothStep(0.5f, -3.5f, d));
    });
  }
  // Keep clear of the pattern's border; where billows overlap the cloud stays as thin as one.
  MapPixels(im, [](float x, float y, Px p) {
    float f = SmoothStep(0, 4, std::min({x, 128 - x, y, 64 - y}));
    if (p.a * f > 0.5f) f = 0.5f / p.a;
    return Px{p.r * f, p.g * f, p.b * f, p.a * f};
  });
  return Downsample(im);
}

template <class Fn>
std::vector<Img> Frames(int n, Fn fn) {
  std::vector<Img> v;
  for (int i = 0; i < n; ++i) v.push_back(fn(i));
  return v;
}

}  // namespace

void AddEffectJobs(std::vector<ImageJob>& jobs) {
  jobs.push_back({"downfire", [] { return EntryList{MakeEntry("downfire", Frames(16, DownfirePuff), Kind::Light)}; }});
  jobs.push_back({"bigfire", [] { return EntryList{MakeEntry("bigfire", Frames(16, BigfireFrame), Kind::Light)}; }});
  jobs.push_back({"cooling", [] { return EntryList{MakeEntry("cooling", Frames(16, CoolingPuff), Kind::Light)}; }});
  jobs.push_back({"flare", [] { return EntryList{MakeEntry("flare", {Flare()}, Kind::Light)}; }});
  jobs.push_back({"sun", [] { return EntryList{MakeEntry("sun", {Sun()}, Kind::Light)}; }});
  jobs.push_back({"lensflare", [] { return EntryList{MakeEntry("lensflare", {LensHexagon()}, Kind::Light)}; }});
  jobs.push_back({"lensflare2", [] { return EntryList{MakeEntry("lensflare2", {LensSpot()}, Kind::Light)}; }});
  jobs.push_back({"nebula", [] { return EntryList{MakeEntry("nebula", {Nebula()})}; }});
  jobs.push_back({"cloud", [] { return EntryList{MakeEntry("cloud", Frames(4, Cloud))}; }});
}
