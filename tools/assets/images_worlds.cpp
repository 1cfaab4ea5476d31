// Images of the worlds: the thirteen seamless ground textures and the fourteen level pictures.
#include <cmath>
#include <string>

#include "assets/art.h"
#include "assets/images.h"

namespace {

using namespace art;

struct Palette {
  Rgba Base, Mid, High;
};
// World n: its ground colours (base, mid, highlight), from the art direction.
const Palette kWorld[14] = {
    {Hex(0x3A3A3C), Hex(0x6E6E70), Hex(0xB4B4B0)},  // Moon
    {Hex(0x2A2420), Hex(0x5C4E44), Hex(0x9C8C7A)},  // Mercury
    {Hex(0x4A1E10), Hex(0x8E3E1E), Hex(0xD07A4A)},  // Mars
    {Hex(0x5A4210), Hex(0xA8801E), Hex(0xF0D060)},  // Venus
    {Hex(0x1E1A16), Hex(0x4A4238), Hex(0xA89E8E)},  // Callisto
    {Hex(0x6A7A88), Hex(0xB8CCDA), Hex(0xF4FBFF)},  // Europa
    {Hex(0x34343A), Hex(0x66666E), Hex(0xA6A2A0)},  // Ganymede
    {Hex(0x5A3A24), Hex(0xB07A4E), Hex(0xF0D2A8)},  // Jupiter
    {Hex(0x5E5030), Hex(0xB09A64), Hex(0xEEDCA8)},  // Saturn
    {Hex(0x4A2A08), Hex(0x9A5A18), Hex(0xE0A040)},  // Titan
    {Hex(0x14505A), Hex(0x3AA6B4), Hex(0xA8EEF4)},  // Uranus
    {Hex(0x0C1A4A), Hex(0x24449E), Hex(0x6E94F0)},  // Neptune
    {Hex(0x8A7A68), Hex(0xCEC0A8), Hex(0xFFF6E6)},  // Pluto
    {Hex(0x2A1440), Hex(0x6A2E8E), Hex(0xC07AE0)},  // the creatures' moon
};

const Palette& PaletteOf(int w) { return kWorld[unsigned(w) % 14u]; }
Rgba Tri(const Palette& p, float t) { return Ramp({p.Base, p.Mid, p.High}, t); }

// ------------------------------------------------------------------------------------------
// Ground textures. Everything is a function of (u, v) in 0..1 over one 256 x 256 tile and is
// built from periodic noise, so the tile repeats seamlessly in both directions.

constexpr int kTile = 256;

struct Ground {
  float H = 0;       // height, for the lighting
  float M = 0.5f;    // material 0..1 along the world's base-mid-highlight ramp
  Rgba Extra{};      // a colour laid over the material (cracks, frost) with its alpha
};

// Crater relief of one size class: Cells craters per tile side, Chance of a crater per cell.
// Returns the height change; Rim gets the rim brightness (0..1) for albedo.
float Craters(float u, float v, int cells, uint32_t seed, float chance, float depth, float& rim) {
  const float x = u * float(cells), y = v * float(cells);
  const int ix = int(std::floor(x)), iy = int(std::floor(y));
  float h = 0;
  for (int j = -1; j <= 1; ++j)
    for (int i = -1; i <= 1; ++i) {
      const int cx = ix + i, cy = iy + j;
      const int wx = ((cx % cells) + cells) % cells, wy = ((cy % cells) + cells) % cells;
      const uint32_t id = Hash(uint32_t(wx), uint32_t(wy), seed);
      if (HashF(id, 7) > chance) continue;
      const float px = float(cx) + 0.5f + 0.6f * (HashF(id, 1) - 0.5f);
      const float py = float(cy) + 0.5f + 0.6f * (HashF(id, 2) - 0.5f);
      const float radius = 0.18f + 0.3f * HashF(id, 3);
      const float r = Len(x - px, y - py) / radius;
      if (r > 1.9f) continue;
      const float d = depth * (0.6f + 0.4f * HashF(id, 4));
      const float bowl = r < 1 ? (r * r - 1) * d : 0.f;
      const float ring = std::exp(-((r - 1) * (r - 1)) / 0.03f);
      const float ejecta = r > 1 ? 0.25f * std::exp(-(r - 1) * 3.5f) : 0.f;
      h += std::max(bowl, -0.75f * d) + 0.45f * d * ring + d * ejecta;
      rim = std::max(rim, ring * (0.6f + 0.4f * HashF(id, 5)));
    }
  return h;
}

// Scattered pebbles: small bumps with a bright top.
float Pebbles(float u, float v, int cells, uint32_t seed, float& shine) {
  const Cell c = Cellular(u * float(cells), v * float(cells), cells, cells, seed, 0.9f);
  const float size = 0.16f + 0.22f * HashF(c.Id, 9);
  if (HashF(c.Id, 8) > 0.55f || c.F1 > size) return 0;
  const float t = 1 - c.F1 / size;
  shine = std::max(shine, t);
  return std::sqrt(t) * 0.5f;
}

Ground SampleGround(int w, float u, float v) {
  Ground g;
  const float fine = Fbm(u * 32, v * 32, 32, 32, 3, 900u + uint32_t(w));
  const float mid = Fbm(u * 8, v * 8, 8, 8, 4, 500u + uint32_t(w));
  const float big = Fbm(u * 2, v * 2, 2, 2, 3, 300u + uint32_t(w));
  float rim = 0, shine = 0;
  switch (w) {
    case 0: {  // Moon: regolith, craters of three sizes, small rocks
      g.H = 0.6f * mid + 0.25f * fine;
      g.H += Craters(u, v, 3, 11, 0.7f, 2.2f, rim) + Craters(u, v, 8, 12, 0.55f, 1.1f, rim) +
             Craters(u, v, 20, 13, 0.5f, 0.5f, rim);
      g.H += Pebbles(u, v, 40, 14, shine) * 0.6f;
      g.M = 0.45f + 0.22f * big + 0.12f * fine + 0.3f * rim + 0.25f * shine;
      break;
    }
    case 1: {  // Mercury: scorched, cratered, cracked rock
      g.H = 0.7f * mid + 0.3f * fine;
      g.H += Craters(u, v, 4, 21, 0.6f, 2.0f, rim) + Craters(u, v, 12, 22, 0.5f, 0.8f, rim);
      const Cell c = Cellular(u * 6, v * 6, 6, 6, 23);
      const float crack = SmoothStep(0.06f, 0.0f, c.F2 - c.F1);
      g.H -= crack * 0.8f;
      const float scorch = SmoothStep(0.1f, 0.5f, Fbm(u * 4, v * 4, 4, 4, 4, 24));
      g.M = 0.5f + 0.2f * mid + 0.25f * rim - 0.35f * scorch - 0.3f * crack;
      break;
    }
    case 2: {  // Mars: rust sediment in warped strata, scattered stones
      const float warp = 0.08f * Fbm(u * 4, v * 4, 4, 4, 4, 31);
      const float strata = std::sin(2 * kPi * (v * 9 + warp * 9 + 0.05f * std::sin(2 * kPi * u)));
      g.H = 0.35f * strata + 0.4f * mid + 0.25f * fine;
      g.H += Pebbles(u, v, 24, 32, shine) * 1.6f + Pebbles(u, v, 56, 33, shine) * 0.7f;
      g.M = 0.45f + 0.18f * strata + 0.15f * big + 0.1f * fine + 0.3f * shine;
      break;
    }
    case 3: {  // Venus: sulphur-crusted basalt, cooled lava ridges, cracked plates
      const float flow = Ridged(u * 4, v * 4, 4, 4, 5, 41);
      const Cell c = Cellular(u * 7, v * 7, 7, 7, 43);
      const float crack = SmoothStep(0.05f, 0.0f, c.F2 - c.F1);
      g.H = 1.5f * flow + 0.3f * fine - 0.5f * crack;
      const float crust = SmoothStep(0.5f, 0.75f, Fbm(u * 16, v * 16, 16, 16, 3, 42) * 0.5f + 0.5f);
      g.M = 0.12f + 0.62f * flow + 0.35f * crust + 0.1f * fine - 0.35f * crack;
      break;
    }
    case 4: {  // Callisto: a dark, saturated crater field with bright ejecta
      g.H = 0.4f * mid + 0.2f * fine;
      g.H += Craters(u, v, 4, 51, 0.9f, 1.8f, rim) + Craters(u, v, 9, 52, 0.85f, 1.0f, rim) +
             Craters(u, v, 18, 53, 0.8f, 0.5f, rim) + Craters(u, v, 36, 54, 0.6f, 0.25f, rim);
      g.M = 0.3f + 0.15f * mid + 0.65f * rim * rim + 0.1f * fine;
      break;
    }
    case 5: {  // Europa: ice plates split by reddish cracks
      g.H = 0.3f * mid + 0.15f * fine;
      const Cell c = Cellular(u * 5, v * 5, 5, 5, 61, 1.0f);
      const Cell c2 = Cellular(u * 13, v * 13, 13, 13, 62, 1.0f);
      const float wide = SmoothStep(0.09f, 0.01f, c.F2 - c.F1);
      const float thin = SmoothStep(0.05f, 0.0f, c2.F2 - c2.F1) * 0.8f;
      const float lineae = SmoothStep(0.93f, 0.99f, Ridged(u * 3, v * 3, 3, 3, 3, 63));
      const float crack = std::max({wide, thin * (0.5f + 0.5f * mid), lineae});
      g.H += 0.6f * wide - 0.4f * thin;
      g.M = 0.6f + 0.25f * big + 0.15f * fine;
      g.Extra = WithAlpha(Hex(0x7A3A20), 0.85f * crack);
      break;
    }
    case 6: {  // Ganymede: grooved terrain in patches of parallel ridges
      const Cell c = Cellular(u * 4, v * 4, 4, 4, 71, 0.9f);
      const float a = HashF(c.Id, 3) * kPi;
      const float lx = (u * 4 - c.Cx) * std::cos(a) + (v * 4 - c.Cy) * std::sin(a);
      const float grooves = std::sin(lx * 2 * kPi * (3 + 3 * HashF(c.Id, 4))) * (0.6f + 0.4f * fine);
      const float light = HashF(c.Id, 5) > 0.45f ? 1.f : 0.f;
      const float edge = SmoothStep(0.0f, 0.08f, c.F2 - c.F1);
      g.H = 0.3f * grooves * light * edge + 0.4f * mid + 0.2f * fine;
      g.H += Craters(u, v, 10, 72, 0.35f, 0.9f, rim);
      g.M = 0.3f + 0.35f * light + 0.12f * grooves * light + 0.15f * big + 0.25f * rim;
      break;
    }
    case 7: {  // Jupiter: belts of billowing cloud tops, combed by the wind, white ovals
      const float turb = Fbm(u * 4, v * 4, 4, 4, 5, 81);
      const float band = std::sin(2 * kPi * (v * 4 + 0.3f * turb));
      const float comb = Fbm(u * 4 + 0.6f * turb, v * 32, 4, 32, 4, 82);
      const Cell b1 = Cellular(u * 12 + 0.4f * turb, v * 12, 12, 12, 83);
      const Cell b2 = Cellular(u * 28, v * 28, 28, 28, 84);
      const float billow = 0.6f * (1 - b1.F1) + 0.4f * (1 - b2.F1);
      g.H = 0.9f * billow + 0.35f * comb + 0.2f * band;
      const Cell ov = Cellular(u * 3, v * 6, 3, 6, 85, 0.6f);
      const float oval = HashF(ov.Id, 1) < 0.4f ? SmoothStep(0.26f, 0.18f, Len((u * 3 - ov.Cx) * 0.6f, v * 6 - ov.Cy) + 0.04f * comb) : 0.f;
      g.M = 0.5f + 0.3f * band + 0.18f * comb + 0.12f * billow;
      g.Extra = WithAlpha(Hex(0xFFF4E6), 0.8f * oval);
      break;
    }
    case 8: {  // Saturn: soft golden haze in fine bands over rounded cloud tops
      const float turb = Fbm(u * 2, v * 8, 2, 8, 4, 91);
      const float band = std::sin(2 * kPi * (v * 6 + 0.2f * turb));
      const float streak = Fbm(u * 4, v * 48, 4, 48, 3, 92);
      const Cell b1 = Cellular(u * 16, v * 16, 16, 16, 93);
      const float billow = 1 - b1.F1;
      g.H = 0.7f * billow + 0.35f * streak + 0.15f * band;
      g.M = 0.5f + 0.22f * band + 0.18f * streak + 0.1f * billow + 0.08f * fine;
      break;
    }
    case 9: {  // Titan: hydrocarbon dunes and rounded ice pebbles
      const float warp = 0.06f * Fbm(u * 4, v * 4, 4, 4, 3, 101);
      const float dune = std::sin(2 * kPi * (v * 10 + u * 2 + warp * 10));
      g.H = 0.55f * dune * dune * dune + 0.25f * mid + 0.15f * fine;
      g.H += Pebbles(u, v, 32, 102, shine) * 0.8f;
      g.M = 0.45f + 0.25f * dune + 0.15f * big + 0.3f * shine;
      break;
    }
    case 10: {  // Uranus: smooth cyan ice with long frost streaks
      const float streak = Fbm(u * 2, v * 16, 2, 16, 4, 111);
      g.H = 0.35f * streak + 0.3f * mid + 0.1f * fine;
      const float frost = SmoothStep(0.2f, 0.6f, Fbm(u * 4, v * 24, 4, 24, 3, 112));
      g.M = 0.45f + 0.25f * streak + 0.15f * big;
      g.Extra = WithAlpha(Hex(0xE6FCFF), 0.55f * frost);
      break;
    }
    case 11: {  // Neptune: deep blue ice with white methane frost
      const float flow = Ridged(u * 3, v * 3, 3, 3, 5, 121);
      g.H = 0.8f * flow + 0.2f * fine;
      const float frost = SmoothStep(0.35f, 0.75f, Fbm(u * 8, v * 8, 8, 8, 4, 122));
      g.M = 0.35f + 0.45f * flow + 0.1f * big;
      g.Extra = WithAlpha(Hex(0xDDE8FF), 0.6f * frost * frost);
      break;
    }
    case 12: {  // Pluto: nitrogen ice in convection cells with dark troughs and pits
      const Cell c = Cellular(u * 5, v * 5, 5, 5, 131, 1.0f);
      const float trough = SmoothStep(0.12f, 0.0f, c.F2 - c.F1);
      const float dome = 0.5f * (1 - c.F1);
      g.H = dome - 0.9f * trough + 0.2f * fine;
      const Cell p = Cellular(u * 28, v * 28, 28, 28, 132);
      const float pit = HashF(p.Id, 1) < 0.35f ? SmoothStep(0.22f, 0.1f, p.F1) : 0.f;
      g.H -= pit * 0.6f;
      g.M = 0.65f + 0.2f * dome + 0.1f * fine - 0.45f * trough - 0.2f * pit;
      break;
    }
    default:  // the creatures' moon is not a landscape
      break;
  }
  return g;
}

Img MakeGround(int w) {
  std::vector<Ground> field(size_t(kTile) * kTile);
  for (int y = 0; y < kTile; ++y)
    for (int x = 0; x < kTile; ++x)
      field[size_t(y) * kTile + x] =
          SampleGround(w, (float(x) + 0.5f) / kTile, (float(y) + 0.5f) / kTile);
  auto at = [&](int x, int y) -> const Ground& {
    return field[size_t((y + kTile) % kTile) * kTile + size_t((x + kTile) % kTile)];
  };
  // Light from the top left and from above.
  const float lx = -0.55f, ly = -0.62f, lz = 0.56f;
  const float bump = 2.2f;
  Img im(kTile, kTile);
  const Palette& pal = PaletteOf(w);
  for (int y = 0; y < kTile; ++y)
    for (int x = 0; x < kTile; ++x) {
      const Ground& g = at(x, y);
      const float dx = (at(x + 1, y).H - at(x - 1, y).H) * 0.5f * bump;
      const float dy = (at(x, y + 1).H - at(x, y - 1).H) * 0.5f * bump;
      const float nl = 1.f / std::sqrt(dx * dx + dy * dy + 1);
      const float diff = (-dx * lx - dy * ly + lz) * nl;
      const float light = 0.28f + 0.72f * std::max(diff, 0.f) / lz;
      Rgba c = Tri(pal, Clamp01(g.M));
      c = Mix(c, WithAlpha(g.Extra, 1), g.Extra.a);
      c = Scale(c, std::min(light, 1.5f));
      // A trace of grain, so flat areas never band when quantised.
      const float grain = 1 + 0.04f * (HashF(uint32_t(x), uint32_t(y), 77u + uint32_t(w)) - 0.5f);
      im.At(x, y) = {Clamp01(c.r * grain), Clamp01(c.g * grain), Clamp01(c.b * grain), 1};
    }
  return im;
}

// ------------------------------------------------------------------------------------------
// Level pictures: lit spheres on black, 128 x 128, drawn additively by the menus and the shop.

constexpr int kPic = 128;
// Light from the top left, a little in front.
const float kLx = -0.62f, kLy = -0.5f, kLz = 0.6f;

struct Sphere {
  float Cx, Cy, R;
};

struct SphereCrater {
  float X, Y, Z, Radius, CosReach;
};
struct CraterSet {
  int Count = -1;
  uint32_t Seed = 0;
  std::vector<SphereCrater> List;
};
// Crater centres spread over the sphere; cached per thread (each picture uses one or two sets).
const CraterSet& CratersOf(int count, uint32_t seed, float minR, float maxR) {
  thread_local CraterSet sets[4];
  for (CraterSet& s : sets)
    if (s.Count == count && s.Seed == seed) return s;
  thread_local int nextSlot = 0;
  CraterSet& s = sets[nextSlot];
  nextSlot = (nextSlot + 1) % 4;
  s.Count = count;
  s.Seed = seed;
  s.List.clear();
  for (int i = 0; i < count; ++i) {
    const float a = HashF(seed, uint32_t(i), 1) * 2 * kPi;
    const float cz = HashF(seed, uint32_t(i), 2) * 2 - 1;
    const float r = std::sqrt(1 - cz * cz);
    const float rad = minR + (maxR - minR) * HashF(seed, uint32_t(i), 3) * HashF(seed, uint32_t(i), 4);
    // Beyond 1.6 radii the rim term is negligible.
    s.List.push_back({r * std::cos(a), r * std::sin(a), cz, rad, std::cos(std::min(kPi, rad * 1.6f))});
  }
  return s;
}

// Surface colour of world w at unit-sphere point (x, y, z) (y down, z toward the viewer,
// already turned into the world's own frame). Returns the albedo colour.
Rgba Surface(int w, float x, float y, float z) {
  const Palette& p = PaletteOf(w);
  const float n1 = Fbm3(x * 2, y * 2, z * 2, 5, 1000u + uint32_t(w));
  const float n2 = Fbm3(x * 6, y * 6, z * 6, 4, 2000u + uint32_t(w));
  auto craters = [&](int count, uint32_t seed, float minR, float maxR, float& rim) {
    const CraterSet& set = CratersOf(count, seed, minR, maxR);
    float dark = 0;
    for (const SphereCrater& c : set.List) {
      const float dot = x * c.X + y * c.Y + z * c.Z;
      if (dot < c.CosReach) continue;
      const float d = std::acos(std::min(1.f, dot)) / c.Radius;
      if (d < 1) dark = std::max(dark, 0.6f * (1 - d * d));
      rim = std::max(rim, std::exp(-(d - 1) * (d - 1) / 0.05f) * (d < 1 ? 1.f : 0.6f));
    }
    return dark;
  };
  float rim = 0;
  switch (w) {
    case 0: {  // Moon: dark maria and bright cratered highlands
      const float maria = SmoothStep(0.0f, 0.2f, Fbm3(x * 1.5f, y * 1.5f, z * 1.5f, 4, 17));
      const float cr = craters(70, 18, 0.02f, 0.22f, rim);
      return Tri(p, Clamp01(0.66f - 0.42f * maria + 0.12f * n2 + 0.12f * rim - 0.2f * cr));
    }
    case 1: {  // Mercury
      const float cr = craters(110, 28, 0.02f, 0.18f, rim);
      return Tri(p, Clamp01(0.52f + 0.2f * n1 + 0.12f * n2 + 0.14f * rim - 0.25f * cr));
    }
    case 2: {  // Mars: rust with dark plains, a canyon and a polar cap
      const float dark = SmoothStep(0.0f, 0.3f, n1);
      const float canyon = SmoothStep(0.05f, 0.0f, std::fabs(y - 0.1f - 0.12f * x * x) ) *
                           SmoothStep(0.7f, 0.2f, std::fabs(x + 0.1f));
      Rgba c = Tri(p, Clamp01(0.62f - 0.35f * dark + 0.12f * n2 - 0.3f * canyon));
      const float cap = SmoothStep(-0.8f, -0.88f, y + 0.05f * n2);
      return Mix(c, Hex(0xF4F0EA), cap);
    }
    case 3: {  // Venus: thick sulphur clouds in soft swirls
      const float sw = Fbm3(x * 2 + n1, y * 5, z * 2, 5, 37);
      return Tri(p, Clamp01(0.62f + 0.25f * sw + 0.1f * n2));
    }
    case 4: {  // Callisto: dark and heavily cratered, bright fresh craters
      const float cr = craters(160, 48, 0.015f, 0.12f, rim);
      return Tri(p, Clamp01(0.3f + 0.12f * n1 + 0.08f * n2 + 0.3f * rim + 0.45f * cr));
    }
    case 5: {  // Europa: white-blue ice crossed by red-brown lineae
      const float l1 = std::fabs(Fbm3(x * 3, y * 3, z * 3, 3, 57));
      const float l2 = std::fabs(Fbm3(x * 7, y * 7, z * 7, 2, 58));
      const float lines = std::max(SmoothStep(0.04f, 0.0f, l1), 0.7f * SmoothStep(0.03f, 0.0f, l2));
      Rgba c = Tri(p, Clamp01(0.65f + 0.2f * n1 + 0.1f * n2));
      c = Mix(c, Hex(0xB06A48), SmoothStep(0.1f, 0.4f, n1) * 0.35f);
      return Mix(c, Hex(0x7A3A20), lines * 0.85f);
    }
    case 6: {  // Ganymede: dark regions and bright grooved terrain
      const float bright = SmoothStep(-0.05f, 0.15f, n1);
      const float groove = 0.5f + 0.5f * std::sin((y * 30 + x * 8) + n2 * 6);
      const float cr = craters(40, 68, 0.02f, 0.08f, rim);
      return Tri(p, Clamp01(0.3f + 0.4f * bright + 0.1f * groove * bright + 0.3f * rim + 0.1f * cr));
    }
    case 7: {  // Jupiter: belts and zones, turbulence, the great red spot
      const float lat = y + 0.06f * Fbm3(x * 3, y * 12, z * 3, 4, 77);
      const float band = std::sin(lat * 13);
      Rgba c = Tri(p, Clamp01(0.58f + 0.35f * band + 0.08f * n2));
      // The spot: an oval in the southern hemisphere, on the visible face.
      const float sx = (x + 0.25f) / 0.2f, sy = (y - 0.38f) / 0.09f;
      const float spot = SmoothStep(1.0f, 0.6f, std::sqrt(sx * sx + sy * sy)) * (z > 0 ? 1.f : 0.f);
      c = Mix(c, Hex(0xC0502C), spot * 0.85f);
      return c;
    }
    case 8: {  // Saturn: soft pale bands
      const float lat = y + 0.02f * Fbm3(x * 3, y * 10, z * 3, 3, 87);
      const float band = std::sin(lat * 16) * 0.6f + std::sin(lat * 5) * 0.4f;
      return Tri(p, Clamp01(0.6f + 0.28f * band + 0.05f * n2));
    }
    case 9: {  // Titan: orange haze over faint darker plains
      return Tri(p, Clamp01(0.6f + 0.1f * n1 + 0.05f * std::sin(y * 6)));
    }
    case 10: {  // Uranus: pale cyan, almost featureless, faint bands
      return Tri(p, Clamp01(0.65f + 0.06f * std::sin(x * 9) + 0.05f * n1));
    }
    case 11: {  // Neptune: deep blue, a dark spot, bright cirrus streaks
      const float lat = y + 0.05f * n1;
      Rgba c = Tri(p, Clamp01(0.55f + 0.12f * std::sin(lat * 10) + 0.1f * n2));
      const float sx = (x - 0.1f) / 0.18f, sy = (y - 0.25f) / 0.08f;
      const float spot = SmoothStep(1.0f, 0.5f, std::sqrt(sx * sx + sy * sy)) * (z > 0 ? 1.f : 0.f);
      c = Mix(c, Hex(0x081040), spot * 0.8f);
      const float cirrus = SmoothStep(0.25f, 0.6f, Fbm3(x * 2, y * 18, z * 2, 3, 118));
      return Mix(c, Hex(0xE8F0FF), cirrus * 0.7f);
    }
    case 12: {  // Pluto: pale ice, the bright heart, a dark red-brown equatorial belt
      Rgba c = Tri(p, Clamp01(0.55f + 0.2f * n1 + 0.1f * n2));
      const float belt = SmoothStep(0.16f, 0.04f, std::fabs(y - 0.3f + 0.08f * n1)) * SmoothStep(-0.05f, -0.35f, x + 0.2f * n2);
      c = Mix(c, Hex(0x4A2C20), belt * 0.85f);
      // The heart: two lobes meeting at a point, on the face toward us.
      const float heart = std::min(std::min(Len(x + 0.24f, y + 0.08f) - 0.2f, Len(x - 0.02f, y + 0.1f) - 0.18f),
                                   std::max(y - 0.3f + 0.55f * std::fabs(x + 0.12f), -y - 0.05f));
      c = Mix(c, Hex(0xFFFAF0), SmoothStep(0.03f, -0.03f, heart + 0.04f * n2) * (z > 0 ? 0.9f : 0.f));
      return c;
    }
    case 13: {  // the creatures' moon: purple, cratered, glowing green spots
      const float cr = craters(45, 138, 0.02f, 0.14f, rim);
      Rgba c = Tri(p, Clamp01(0.5f + 0.22f * n1 + 0.12f * n2 + 0.25f * rim - 0.15f * cr));
      const Cell s = Cellular(x * 4 + 9, y * 4 + 9, 1 << 16, 1 << 16, 139);
      (void)z;
      const float edge = s.F1 + 0.08f * Fbm3(x * 9, y * 9, z * 9, 2, 140);
      const float spot = HashF(s.Id, 1) < 0.45f ? SmoothStep(0.34f, 0.16f, edge) : 0.f;
      c = Mix(c, Hex(0x60E070), spot * 0.9f);
      return Mix(c, Hex(0xD8FFD0), spot * SmoothStep(0.2f, 0.05f, edge) * 0.6f);
    }
    default:
      return p.Mid;
  }
}

// Atmosphere colour and thickness per world (0 = none).
struct Air {
  Rgba Color;
  float Thickness;
};
Air AirOf(int w) {
  switch (w) {
    case 2: return {Hex(0xE09070), 0.5f};
    case 3: return {Hex(0xFFE6A0), 1.0f};
    case 7: return {Hex(0xF0D8B8), 0.8f};
    case 8: return {Hex(0xF4E4B8), 0.7f};
    case 9: return {Hex(0xF0A040), 1.4f};
    case 10: return {Hex(0xB8F8FF), 0.9f};
    case 11: return {Hex(0x7AA8FF), 0.9f};
    case 13: return {Hex(0x9AF0A0), 0.35f};
    default: return {Hex(0), 0};
  }
}

// Paints a lit sphere additively into Im (black background). Tilt turns the texture.
void PaintSphere(Img& im, const Sphere& s, int w, float tilt, float spin) {
  const Air air = AirOf(w);
  const float ct = std::cos(tilt), st = std::sin(tilt), cs = std::cos(spin), ss = std::sin(spin);
  for (int py = 0; py < im.H; ++py)
    for (int px = 0; px < im.W; ++px) {
      // 3 x 3 samples per pixel on the limb, one inside.
      const float dc = Len(float(px) + 0.5f - s.Cx, float(py) + 0.5f - s.Cy);
      if (dc > s.R + 1.5f) continue;
      const int n = dc > s.R - 1.5f ? 3 : 1;
      const float samples = float(n * n);
      float r = 0, g = 0, b = 0, cov = 0;
      for (int sj = 0; sj < n; ++sj)
        for (int si = 0; si < n; ++si) {
          const float x = (float(px) + (float(si) + 0.5f) / float(n) - s.Cx) / s.R;
          const float y = (float(py) + (float(sj) + 0.5f) / float(n) - s.Cy) / s.R;
          const float rr = x * x + y * y;
          if (rr >= 1) continue;
          const float z = std::sqrt(1 - rr);
          // Texture frame: tilt about the view axis, then spin about the vertical axis.
          const float tx = x * ct - y * st, ty = x * st + y * ct;
          const float sx = tx * cs + z * ss, sz = -tx * ss + z * cs;
          const Rgba c = Surface(w, sx, ty, sz);
          float diff = x * kLx + y * kLy + z * kLz;
          diff = SmoothStep(-0.12f, 0.9f, diff);
          const float lit = 0.03f + 1.05f * diff;
          r += c.r * lit, g += c.g * lit, b += c.b * lit;
          // Haze thickens toward the limb on the lit side.
          if (air.Thickness > 0) {
            const float limb = std::pow(1 - z, 2.5f) * air.Thickness * SmoothStep(-0.2f, 0.6f, diff);
            r += air.Color.r * limb, g += air.Color.g * limb, b += air.Color.b * limb;
          }
          cov += 1;
        }
      Px& d = im.At(px, py);
      // The sphere hides what lies behind it (rings, stars) before adding its light.
      const float k = 1 - cov / samples;
      d.r = d.r * k + r / samples, d.g = d.g * k + g / samples, d.b = d.b * k + b / samples;
      d.a = std::max(d.a * k, cov / samples);
    }
  // A glow of atmosphere outside the limb, strongest toward the light.
  if (air.Thickness > 0) {
    for (int py = 0; py < im.H; ++py)
      for (int px = 0; px < im.W; ++px) {
        const float x = (float(px) + 0.5f - s.Cx) / s.R, y = (float(py) + 0.5f - s.Cy) / s.R;
        const float d = std::sqrt(x * x + y * y);
        if (d < 0.98f) continue;
        const float fall = std::exp(-(d - 1) * 16 / air.Thickness) * SmoothStep(1.0f, 0.985f, -d + 2);
        const float side = 0.25f + 0.75f * SmoothStep(-0.6f, 0.7f, (x * kLx + y * kLy) / d);
        const float border = float(std::min({px, py, im.W - 1 - px, im.H - 1 - py}));
        AddLight(im.At(px, py), air.Color, 0.55f * fall * side * air.Thickness * SmoothStep(0, 8, border));
      }
  }
}

// Saturn's rings (and Uranus' faint ring): an elliptical band seen at an angle; Front paints
// only the part in front of the planet.
void PaintRings(Img& im, float cx, float cy, float rIn, float rOut, float squash, float angle,
                const Sphere& planet, bool front, float strength, const Rgba& tint) {
  const float ca = std::cos(angle), sa = std::sin(angle);
  for (int py = 0; py < im.H; ++py)
    for (int px = 0; px < im.W; ++px) {
      float acc = 0;
      for (int sj = 0; sj < 3; ++sj)
        for (int si = 0; si < 3; ++si) {
          const float x = float(px) + (float(si) + 0.5f) / 3 - cx;
          const float y = float(py) + (float(sj) + 0.5f) / 3 - cy;
          const float rx = x * ca + y * sa, ry = (-x * sa + y * ca) / squash;
          const float r = Len(rx, ry);
          if (r < rIn || r > rOut) continue;
          const bool inFront = ry > 0;
          if (inFront != front) continue;
          const float t = (r - rIn) / (rOut - rIn);
          // Ring structure: bands and the dark division.
          float dens = 0.55f + 0.3f * std::sin(t * 40) * std::sin(t * 13) + 0.2f * std::sin(t * 90);
          if (t > 0.62f && t < 0.69f) dens *= 0.08f;
          if (t < 0.12f) dens *= t / 0.12f * 0.5f;
          dens = Clamp01(dens);
          // The planet's shadow falls on the rings behind it, toward the lower right.
          const float shx = x - 0.45f * planet.R, shy = y;
          if (!front && Len(shx, shy * 1.0f) < planet.R * 0.98f) dens *= 0.1f;
          acc += dens;
        }
      if (acc <= 0) continue;
      const float k = acc / 9 * strength;
      Px& d = im.At(px, py);
      if (front) {
        // Rings in front hide part of the planet's light.
        const float hide = 0.55f * k;
        d.r *= 1 - hide, d.g *= 1 - hide, d.b *= 1 - hide;
      }
      AddLight(d, tint, k);
    }
}

Img MakeLevelPic(int w) {
  Img im(kPic, kPic);
  const float c = kPic / 2.f;
  switch (w) {
    case 8: {  // Saturn with its rings
      const Sphere s{c, c, 33};
      const float ang = -0.32f;
      PaintRings(im, c, c, 40, 62, 0.3f, ang, s, false, 0.9f, Hex(0xD8C8A0));
      PaintSphere(im, s, w, ang, 0.3f);
      // The rings' shadow on the planet: a dark band just below the ring plane.
      for (int py = 0; py < kPic; ++py)
        for (int px = 0; px < kPic; ++px) {
          const float x = float(px) + 0.5f - c, y = float(py) + 0.5f - c;
          if (x * x + y * y > s.R * s.R) continue;
          const float ry = -x * std::sin(ang) + y * std::cos(ang);
          const float band = SmoothStep(2.5f, 0.5f, std::fabs(ry - 6.5f));
          Px& d = im.At(px, py);
          d.r *= 1 - 0.6f * band, d.g *= 1 - 0.6f * band, d.b *= 1 - 0.6f * band;
        }
      PaintRings(im, c, c, 40, 62, 0.3f, ang, s, true, 0.9f, Hex(0xD8C8A0));
      break;
    }
    case 10: {  // Uranus, rolled over, with a faint ring seen almost face on
      const Sphere s{c, c, 46};
      PaintRings(im, c, c, 52, 58, 0.75f, 1.35f, s, false, 0.35f, Hex(0x9ADCE8));
      PaintSphere(im, s, w, 1.4f, 0.2f);
      PaintRings(im, c, c, 52, 58, 0.75f, 1.35f, s, true, 0.35f, Hex(0x9ADCE8));
      break;
    }
    case 12: {  // Pluto with Charon beside it
      PaintSphere(im, {54, 66, 44}, w, 0.f, 0.f);
      PaintSphere(im, {106, 22, 17}, 6, 0.2f, 1.3f);  // Charon: grey ice
      break;
    }
    case 7: PaintSphere(im, {c, c, 56}, w, 0.05f, 0.0f); break;
    case 3: case 9: PaintSphere(im, {c, c, 52}, w, 0.1f, 0.3f); break;
    default: PaintSphere(im, {c, c, 54}, w, 0.15f * float(w % 3), 0.7f * float(w)); break;
  }
  return im;
}

}  // namespace

void AddWorldJobs(std::vector<ImageJob>& jobs) {
  for (int w = 0; w < 13; ++w)
    jobs.push_back({"landscape" + std::to_string(w), [w] {
                      // Eight upright 32 x 256 columns of one seamless 256 x 256 texture: the
                      // ground draws segment i with pattern i mod 8 standing under its surface.
                      return EntryList{MakeEntry("landscape" + std::to_string(w),
                                                 SplitColumns(MakeGround(w), 32))};
                    }});
  for (int w = 0; w < 14; ++w)
    jobs.push_back({"levelpic" + std::to_string(w), [w] {
                      return EntryList{MakeEntry("levelpic" + std::to_string(w),
                                                 {MakeLevelPic(w)}, Kind::Light)};
                    }});
}
