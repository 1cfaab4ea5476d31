// Images of the craft: the kestor in flight and in detail, the intro's new and old craft, the old
// craft's flame, the wreckage pieces and the creatures of the last level.
#include <cmath>
#include <functional>

#include "assets/art.h"
#include "assets/images.h"

namespace {

using namespace art;
using Sdf = std::function<float(float, float)>;

// A shaded solid part: Base lit by a gradient from the top left of its box (L, T, R, B), a
// bevelled rim of Rim units and a dark contour.
void Solid(Img& im, const Sdf& sdf, const Rgba& base, float l, float t, float r, float b,
           float rim = 0.6f, float gloss = 0.35f) {
  PaintIn(im, l - 1, t - 1, r + 1, b + 1, sdf, [&](float x, float y, float d) {
    const float gx = (x - l) / std::max(0.1f, r - l), gy = (y - t) / std::max(0.1f, b - t);
    const float grad = 1.18f - 0.42f * (0.45f * gx + 0.55f * gy);
    Rgba c = Scale(base, grad);
    const float lit = Bevel(sdf, x, y, d, rim);
    if (lit > 0) c = Shade(c, gloss * lit);
    if (lit < 0) c = Shade(c, 0.45f * lit);
    return c;
  });
}

// A dark contour just outside a silhouette, so the sprite reads against any ground or sky.
void Contour(Img& im, const Sdf& sdf, float width, const Rgba& color) {
  Paint(im, [&](float x, float y) { return sdf(x, y) - width; }, [&](float, float, float) { return color; });
}

// ---- the kestor ------------------------------------------------------------------------------
// Drawn upright in a 32 x 32 unit box centred on (16, 16): the feet at (1, 31) and (31, 31), the
// top 13 units above the centre, the engine's mouth 10 units below it (where the exhaust starts).

const Rgba kHull = Hex(0xD6DCE2);
const Rgba kHullDark = Hex(0x8C98A4);
const Rgba kStage = Hex(0x4A525C);
const Rgba kStrut = Hex(0x707A86);
const Rgba kAmber = Hex(0xFFB000);
const Rgba kOutline = Hex(0x0C0E10);

float SdCabin(float x, float y) {
  return SmoothUnion(SdCircle(x, y, 16, 9.2f, 6.6f), SdRect(x, y, 9.6f, 9.5f, 22.4f, 15.2f, 1.6f), 1.2f);
}
float SdStage(float x, float y) {
  const std::vector<V2> oct = {{9.5f, 14.4f}, {22.5f, 14.4f}, {24.4f, 16.4f}, {24.4f, 21.2f},
                               {22.4f, 23.2f}, {9.6f, 23.2f}, {7.6f, 21.2f}, {7.6f, 16.4f}};
  return SdPolygon(x, y, oct);
}
float SdBell(float x, float y) {
  return SdPolygon(x, y, {{13.6f, 22.8f}, {18.4f, 22.8f}, {19.9f, 26.9f}, {12.1f, 26.9f}});
}
float SdLegs(float x, float y) {
  float d = 1e9f;
  for (int side = -1; side <= 1; side += 2) {
    auto X = [&](float v) { return 16 + float(side) * (v - 16); };
    d = std::min(d, SdCapsule(x, y, X(9.4f), 20.6f, X(2.3f), 29.6f, 0.75f));  // main strut
    d = std::min(d, SdCapsule(x, y, X(10.6f), 16.8f, X(4.6f), 25.6f, 0.5f));  // upper brace
    d = std::min(d, SdCapsule(x, y, X(12.5f), 22.8f, X(5.2f), 27.1f, 0.42f)); // lower brace
  }
  return d;
}
float SdPads(float x, float y) {
  return std::min(SdEllipse(x, y, 1.9f, 30.6f, 2.1f, 1.05f), SdEllipse(x, y, 30.1f, 30.6f, 2.1f, 1.05f));
}
float SdThrusters(float x, float y) {
  return std::min(SdRect(x, y, 7.7f, 10.6f, 9.9f, 13.4f, 0.5f), SdRect(x, y, 22.1f, 10.6f, 24.3f, 13.4f, 0.5f));
}
float SdWindow(float x, float y) {
  return SdPolygon(x, y, {{12.3f, 6.9f}, {19.7f, 6.9f}, {20.7f, 10.6f}, {11.3f, 10.6f}}) - 0.5f;
}
float SdCraft(float x, float y) {
  return std::min({SdCabin(x, y), SdStage(x, y), SdBell(x, y), SdLegs(x, y), SdPads(x, y),
                   SdThrusters(x, y)});
}

Img DrawKestor(int pixels, bool detail) {
  // 4 x 4 samples per pixel for sprites, 2 x 2 for the large emblem version.
  const int k = pixels >= 128 ? 2 : 4;
  const float ss = float(pixels) / 32.f * float(k);
  Img im(32, 32, ss);
  Contour(im, SdCraft, 0.55f, WithAlpha(kOutline, 0.9f));
  Solid(im, SdLegs, kStrut, 2, 16, 30, 30, 0.5f, 0.5f);
  Solid(im, SdPads, Hex(0x9AA4AE), 0, 29.5f, 32, 31.7f, 0.4f);
  // Engine bell: dark heat-tinted metal, glowing faintly at the mouth.
  PaintIn(im, 11, 22, 21, 28, SdBell, [&](float x, float y, float d) {
    Rgba c = Mix(Hex(0x3A3F46), Hex(0x1A1C20), (y - 22.8f) / 4.2f);
    c = Mix(c, Hex(0x8A4A20), SmoothStep(25.5f, 26.9f, y) * 0.7f);
    const float lit = Bevel(SdBell, x, y, d, 0.6f);
    return Shade(c, lit > 0 ? 0.35f * lit : 0.3f * lit);
  });
  // Descent stage: gunmetal with an amber band.
  PaintIn(im, 7, 14, 25, 24, SdStage, [&](float x, float y, float d) {
    Rgba c = Scale(kStage, 1.25f - 0.4f * ((x - 7.6f) / 16.8f * 0.4f + (y - 14.4f) / 8.8f * 0.6f));
    if (y > 18.0f && y < 19.6f) c = Mix(c, kAmber, 0.85f);
    if (detail) {
      // Foil crinkles and panel seams.
      c = Shade(c, 0.12f * Fbm(x * 1.5f, y * 1.5f, 3, 5));
      if (std::fabs(x - 12.3f) < 0.12f || std::fabs(x - 19.7f) < 0.12f) c = Shade(c, -0.35f);
    }
    const float lit = Bevel(SdStage, x, y, d, 0.7f);
    return Shade(c, lit > 0 ? 0.45f * lit : 0.5f * lit);
  });
  Solid(im, SdThrusters, Hex(0xB8C0C8), 7.7f, 10.6f, 24.3f, 13.4f, 0.45f);
  // Cabin: white hull lit from the top left.
  PaintIn(im, 9, 2, 23, 16, SdCabin, [&](float x, float y, float d) {
    const float g = 0.5f * (x - 9.6f) / 12.8f + 0.5f * (y - 2.6f) / 12.6f;
    Rgba c = Mix(Shade(kHull, 0.25f), kHullDark, g * g * 1.2f);
    if (detail) {
      if (std::fabs(y - 12.4f) < 0.12f) c = Shade(c, -0.25f);
      const float rv = std::min(SdCircle(x, y, 11.2f, 13.6f, 0.28f), SdCircle(x, y, 20.8f, 13.6f, 0.28f));
      if (rv < 0) c = Shade(c, -0.3f);
    }
    const float lit = Bevel(SdCabin, x, y, d, 0.8f);
    return Shade(c, lit > 0 ? 0.3f * lit : 0.45f * lit);
  });
  // Window: deep cyan glass with a reflection.
  PaintIn(im, 11, 6, 21, 11, SdWindow, [&](float x, float y, float d) {
    Rgba c = Mix(Hex(0x7AD8F0), Hex(0x0E3A50), SmoothStep(6.5f, 11.0f, y + 0.25f * (x - 16)));
    const float streak = SmoothStep(0.6f, 0.0f, std::fabs((x - 14.0f) + (y - 8.0f) * 0.9f));
    c = Shade(c, 0.6f * streak * SmoothStep(0.0f, -0.5f, d));
    return c;
  });
  // A small amber lamp on the stage and the antenna nub on top.
  Paint(im, [](float x, float y) { return SdCircle(x, y, 16, 2.6f, 0.7f); },
        [&](float, float, float) { return Hex(0xB8C0C8); });
  Paint(im, [](float x, float y) { return SdCircle(x, y, 22.6f, 20.6f, 0.55f); },
        [&](float, float, float) { return Hex(0xFFD070); });
  if (detail) {
    // Rivets on the stage and thruster nozzles.
    for (float rx : {9.2f, 22.8f})
      Paint(im, [=](float x, float y) { return SdCircle(x, y, rx, 21.8f, 0.3f); },
            [&](float, float, float) { return Hex(0x9AA4AE); });
    for (float nx : {7.3f, 24.7f})
      Paint(im, [=](float x, float y) { return SdRect(x, y, nx - 0.5f, 11.4f, nx + 0.5f, 12.6f); },
            [&](float, float, float) { return Hex(0x2A2E34); });
  }
  return Downsample(im, k);
}

// ---- the old craft -------------------------------------------------------------------------
// A boxy, patched predecessor; its nozzle ends 8 units below the centre, where its flame hangs.

float SdOldBody(float x, float y) {
  return std::min(SdRect(x, y, 7.5f, 7.5f, 24.5f, 21.5f, 2.5f), SdRect(x, y, 10.5f, 4.5f, 21.5f, 9, 2));
}
float SdOldLegs(float x, float y) {
  return std::min({SdCapsule(x, y, 9.5f, 19, 5, 28.4f, 0.9f), SdCapsule(x, y, 22.5f, 19, 27.4f, 28.0f, 0.9f),
                   SdEllipse(x, y, 4.6f, 29.2f, 2.4f, 1.2f), SdEllipse(x, y, 27.6f, 28.8f, 2.4f, 1.2f)});
}
float SdOldNozzle(float x, float y) { return SdRect(x, y, 13.5f, 21, 18.5f, 24.2f, 0.6f); }
float SdOldAntenna(float x, float y) {
  return std::min(SdCapsule(x, y, 19.5f, 5, 22.5f, 1.2f, 0.35f), SdCircle(x, y, 22.7f, 1.0f, 0.7f));
}
float SdOld(float x, float y) {
  return std::min({SdOldBody(x, y), SdOldLegs(x, y), SdOldNozzle(x, y), SdOldAntenna(x, y)});
}

Img DrawOldKestor() {
  Img im(32, 32, 4);
  Contour(im, SdOld, 0.55f, WithAlpha(kOutline, 0.9f));
  Solid(im, SdOldLegs, Hex(0x5A5046), 3, 18, 29, 30, 0.5f, 0.3f);
  Solid(im, SdOldAntenna, Hex(0x8A8070), 19, 0, 24, 5, 0.4f);
  Solid(im, SdOldNozzle, Hex(0x3A3430), 13.5f, 21, 18.5f, 24.2f, 0.5f, 0.3f);
  PaintIn(im, 7, 4, 25, 22, SdOldBody, [&](float x, float y, float d) {
    // Faded olive paint, rust streaks running down, a scorched underside.
    const float g = 0.45f * (x - 7.5f) / 17 + 0.55f * (y - 4.5f) / 17;
    Rgba c = Mix(Hex(0x8A8458), Hex(0x4E4A30), g);
    const float rust = SmoothStep(0.1f, 0.5f, Fbm(x * 0.9f, y * 0.25f, 4, 71) + 0.25f * (y - 10) / 10);
    c = Mix(c, Hex(0x7A3E1C), rust * 0.75f);
    c = Mix(c, Hex(0x241C16), SmoothStep(18, 21.5f, y) * 0.7f);
    // Patches riveted on.
    const float patch = std::min(SdRect(x, y, 9, 12, 13.5f, 16.5f), SdRect(x, y, 18.5f, 14.5f, 23, 18));
    if (patch < 0) c = Shade(Mix(c, Hex(0x6E7078), 0.6f), 0.1f);
    if (std::fabs(patch) < 0.2f) c = Shade(c, -0.4f);
    // Dents.
    c = Shade(c, 0.18f * Fbm(x * 0.7f, y * 0.7f, 3, 72));
    const float lit = Bevel(SdOldBody, x, y, d, 0.8f);
    return Shade(c, lit > 0 ? 0.3f * lit : 0.45f * lit);
  });
  // A round porthole with a dim yellow light behind scratched glass.
  Paint(im, [](float x, float y) { return SdCircle(x, y, 16, 10.5f, 3.2f); },
        [&](float, float, float) { return Hex(0x6E6A60); });
  Paint(im, [](float x, float y) { return SdCircle(x, y, 16, 10.5f, 2.3f); }, [&](float x, float y, float) {
    Rgba c = Mix(Hex(0xE0C060), Hex(0x5A4418), SmoothStep(8.5f, 12.8f, y + 0.3f * (x - 16)));
    if (std::fabs((x - 15) + (y - 9.5f)) < 0.3f) c = Shade(c, 0.5f);
    return c;
  });
  return Downsample(im, 4);
}

// Its small flame: hangs below the nozzle, drawn with alpha at the craft's lower left (the
// nozzle's middle is 10 units from the image's left edge).
Img DrawOldFire() {
  Img im(20, 22, 4);
  PaintAll(im, [&](float x, float y) {
    const float t = Clamp01(y / 21.f);
    // A teardrop: widest a quarter of the way down, a little ragged.
    const float half = 4.6f * std::pow(1 - t, 0.8f) * (0.55f + 0.45f * std::sin(std::min(1.f, t * 3.2f) * kPi * 0.5f));
    const float sway = 0.8f * std::sin(y * 0.45f) * t;
    const float dx = std::fabs(x - 10 - sway);
    const float core = SmoothStep(half * 0.55f + 0.3f, half * 0.1f, dx) * SmoothStep(19, 6, y);
    const float body = SmoothStep(half + 0.8f, half - 0.8f, dx);
    const float glow = std::exp(-std::max(0.f, dx - half) * 0.8f) * 0.35f * (1 - t);
    Rgba c = Ramp({Hex(0xFFD050), Hex(0xFF9A20), Hex(0xE05010), Hex(0xA02808)}, t * 1.1f);
    c = Mix(c, Hex(0xFFFFF0), core);
    return WithAlpha(c, Clamp01(std::max(body * (1 - 0.5f * t * t), glow)));
  });
  return Downsample(im, 4);
}

// ---- wreckage ------------------------------------------------------------------------------

Img DrawPart(int k) {
  Img im(16, 16, 4);
  const uint32_t seed = 4000u + uint32_t(k);
  // A jagged outline around the centre.
  std::vector<V2> poly;
  const int n = 6 + int(HashF(seed, 1) * 5);
  const float elong = 0.55f + 0.45f * HashF(seed, 2);
  const float rot = HashF(seed, 3) * kPi;
  for (int i = 0; i < n; ++i) {
    const float a = 2 * kPi * (float(i) + 0.35f * HashF(seed, 10, uint32_t(i))) / float(n);
    const float r = 3.2f + 3.4f * HashF(seed, 20, uint32_t(i));
    const float px = r * std::cos(a), py = r * std::sin(a) * elong;
    poly.push_back({8 + px * std::cos(rot) - py * std::sin(rot), 8 + px * std::sin(rot) + py * std::cos(rot)});
  }
  Sdf shard = [poly](float x, float y) { return SdPolygon(x, y, poly); };
  Sdf shape = shard;
  Rgba base = kHull;
  bool scorched = false, glass = false;
  switch (k % 8) {
    case 0: base = kHull; break;
    case 1: {  // a leg with its foot pad
      shape = [](float x, float y) {
        return std::min(SdCapsule(x, y, 3, 3.5f, 11.5f, 11.5f, 1.0f), SdEllipse(x, y, 12.2f, 12.6f, 2.8f, 1.3f));
      };
      base = kStrut;
      break;
    }
    case 2: {  // the engine bell, torn off
      shape = [](float x, float y) {
        return SdPolygon(x, y, {{6, 3}, {10, 3}, {13, 12}, {8.5f, 13.5f}, {3, 12}});
      };
      base = Hex(0x3A3F46);
      scorched = true;
      break;
    }
    case 3: base = Hex(0x4A9AB8); glass = true; break;
    case 4: base = kStage; break;
    case 5: {  // a bent pipe
      shape = [](float x, float y) {
        return std::min(SdCapsule(x, y, 2.5f, 10, 7.5f, 6.5f, 1.1f), SdCapsule(x, y, 7.5f, 6.5f, 13, 8.5f, 1.1f));
      };
      base = Hex(0xA8B0B8);
      break;
    }
    case 6: base = Hex(0x3A3430); scorched = true; break;
    case 7: {  // a thruster block with bolts
      shape = [](float x, float y) { return SdRect(x, y, 4.5f, 5, 11.5f, 11, 1.2f); };
      base = Hex(0xB8C0C8);
      break;
    }
  }
  if (k >= 8) {
    // The second eight are all torn shards, of every material of the craft.
    shape = shard;
    const Rgba mats[8] = {kHull, kStage, kHull, kStrut, Hex(0x4A9AB8), kStage, Hex(0x3A3430), kHull};
    base = mats[k - 8];
    glass = k == 12;
    scorched = k == 10 || k == 14 || k == 15;
  }
  Contour(im, shape, 0.45f, WithAlpha(kOutline, 0.85f));
  PaintIn(im, 0, 0, 16, 16, shape, [&](float x, float y, float d) {
    Rgba c = Scale(base, 1.15f - 0.35f * ((x + y) / 32.f));
    if (glass) c = Mix(c, Hex(0xB0F0FF), SmoothStep(0.5f, 0.f, std::fabs(x - y + 1)) * 0.7f);
    if ((k == 4 || k == 13) && std::fabs(y - 8 - 0.3f * (x - 8)) < 1.0f) c = Mix(c, kAmber, 0.85f);
    if (scorched) {
      const float soot = SmoothStep(-0.2f, 0.4f, Fbm(x * 0.6f, y * 0.6f, 3, seed));
      c = Mix(c, Hex(0x1A1410), soot * 0.8f);
      // Metal still glowing along the torn edge.
      c = Mix(c, Hex(0xFF7A20), SmoothStep(-1.2f, 0.f, d) * 0.75f * soot);
    }
    const float lit = Bevel(shape, x, y, d, 0.7f);
    return Shade(c, lit > 0 ? 0.4f * lit : 0.45f * lit);
  });
  if (k == 7)
    for (V2 b : {V2{6, 7}, V2{10, 7}, V2{8, 9.5f}})
      Paint(im, [=](float x, float y) { return SdCircle(x, y, b.x, b.y, 0.6f); },
            [&](float, float, float) { return Hex(0x4A4E54); });
  return Downsample(im, 4);
}

// ---- the creatures -------------------------------------------------------------------------
// Light-coloured (the game tints them), round, with big eyes and wobbling antennae.

Img DrawRoink(int frame) {
  Img im(32, 32, 4);
  // Frame 0 rest, 1 squashed, 2 stretched tall, 3 rest with closed eyes.
  const float rx[4] = {10, 11.2f, 9.0f, 10};
  const float ry[4] = {9, 7.8f, 10.4f, 9};
  const float cy[4] = {18.5f, 19.7f, 17.2f, 18.5f};
  const float wob[4] = {0, 1.2f, -1.0f, 0.4f};
  const float bx = 16, by = cy[frame];
  const float top = by - ry[frame];
  auto body = [&](float x, float y) { return SdEllipse(x, y, bx, by, rx[frame], ry[frame]); };
  auto feet = [&](float x, float y) {
    return std::min(SdEllipse(x, y, 11, 27.8f, 3, 1.6f), SdEllipse(x, y, 21, 27.8f, 3, 1.6f));
  };
  auto antennae = [&](float x, float y) {
    const float ax1 = 10.5f - wob[frame], ax2 = 21.5f + wob[frame];
    return std::min(SdCapsule(x, y, 13, top + 1.5f, ax1, 4.5f, 0.55f), SdCapsule(x, y, 19, top + 1.5f, ax2, 4.5f, 0.55f));
  };
  auto tips = [&](float x, float y) {
    return std::min(SdCircle(x, y, 10.5f - wob[frame], 4, 1.9f), SdCircle(x, y, 21.5f + wob[frame], 4, 1.9f));
  };
  Sdf all = [&](float x, float y) { return std::min({body(x, y), feet(x, y), antennae(x, y), tips(x, y)}); };
  const Rgba skin = Hex(0xF4F2F8), skinDark = Hex(0xA8A4B8), ink = Hex(0x1E1828);
  Contour(im, all, 0.6f, ink);
  Solid(im, feet, Hex(0xD0CCDC), 7, 26, 25, 29.5f, 0.5f);
  Solid(im, antennae, Hex(0xE0DCE8), 8, 3, 24, 12, 0.3f);
  PaintIn(im, 0, 0, 32, 32, tips, [&](float x, float y, float) {
    const float l = SmoothStep(2.0f, 0.0f, Len(x - (x < 16 ? 10.5f - wob[frame] : 21.5f + wob[frame]) + 0.6f, y - 3.4f));
    return Mix(Hex(0xD8D4E4), Hex(0xFFFFFF), l);
  });
  PaintIn(im, 4, 6, 28, 30, body, [&](float x, float y, float d) {
    const float gx = (x - bx) / rx[frame], gy = (y - by) / ry[frame];
    const float light = Clamp01(0.6f - 0.35f * gx - 0.45f * gy);
    Rgba c = Mix(skinDark, skin, light);
    // A soft belly patch and freckles.
    c = Mix(c, Hex(0xFFFFFF), SmoothStep(0.8f, 0.2f, Len(gx * 1.3f, gy * 1.6f - 0.8f)) * 0.35f);
    const float lit = Bevel(body, x, y, d, 1.0f);
    return Shade(c, lit > 0 ? 0.15f * lit : 0.3f * lit);
  });
  // Eyes looking a little up and to the right.
  const float ey = by - ry[frame] * 0.28f;
  for (float ex : {12.3f, 19.7f}) {
    if (frame == 3) {
      Paint(im, [=](float x, float y) {
        return std::fabs(Len(x - ex, y - (ey - 1.6f)) - 2.6f) - 0.45f + (y < ey ? 10.f : 0.f);
      }, [&](float, float, float) { return ink; });
      continue;
    }
    Paint(im, [=](float x, float y) { return SdEllipse(x, y, ex, ey, 3.0f, 3.4f); },
          [&](float, float, float) { return Hex(0xFFFFFF); });
    Paint(im, [=](float x, float y) { return SdCircle(x, y, ex + 0.8f, ey - 0.6f, 1.75f); },
          [&](float, float, float) { return ink; });
    Paint(im, [=](float x, float y) { return SdCircle(x, y, ex + 0.2f, ey - 1.3f, 0.6f); },
          [&](float, float, float) { return Hex(0xFFFFFF); });
  }
  // A small smile.
  const float my = ey + 3.6f;
  Paint(im, [=](float x, float y) {
    return std::fabs(Len(x - 16, y - (my - 2.2f)) - 2.4f) - 0.4f + (y < my - 1.2f ? 10.f : 0.f);
  }, [&](float, float, float) { return ink; });
  return Downsample(im, 4);
}

EntryList One(const std::string& key, const Img& im, Kind kind = Kind::Alpha) {
  return {MakeEntry(key, {im}, kind)};
}

}  // namespace

art::Img DrawKestorSprite(int pixels, bool detail) { return DrawKestor(pixels, detail); }

void AddCraftJobs(std::vector<ImageJob>& jobs) {
  // Sprites turned by the game are stored a quarter turn counter-clockwise: at the game's
  // upright angle the canvas turns them back.
  jobs.push_back({"Kestor", [] { return One("Kestor", RotateCcw(DrawKestor(32, false))); }});
  jobs.push_back({"Kestor_detail", [] { return One("Kestor_detail", RotateCcw(DrawKestor(64, true))); }});
  jobs.push_back({"kestor", [] { return One("kestor", RotateCcw(DrawKestor(32, false))); }});
  jobs.push_back({"oldkestor", [] { return One("oldkestor", RotateCcw(DrawOldKestor())); }});
  jobs.push_back({"oldfire", [] { return One("oldfire", DrawOldFire()); }});
  jobs.push_back({"part", [] {
                    std::vector<Img> parts;
                    for (int k = 0; k < 16; ++k) parts.push_back(DrawPart(k));
                    return EntryList{MakeEntry("part", parts)};
                  }});
  jobs.push_back({"roink", [] {
                    std::vector<Img> frames;
                    for (int k = 0; k < 4; ++k) frames.push_back(RotateCcw(DrawRoink(k)));
                    return EntryList{MakeEntry("roink", frames)};
                  }});
}
