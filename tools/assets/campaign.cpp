// campaign.cpm: the fourteen worlds as tables, their ground grown from seeds, and the file writer.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/builders.h"
#include "level/level.h"
#include "platform/files.h"

namespace {

struct Rgb {
  uint8_t R = 0, G = 0, B = 0;
};
constexpr Rgb Hex(uint32_t rgb) {
  return {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)};
}

// The shape of a world's ground, in world pixels (y grows downward, so heights are subtracted).
struct Relief {
  uint32_t Seed = 0;
  int Points = 0;       // terrain points in use
  int Base = 0;         // mean ground y
  int Swell = 0;        // long waves, about 48 points from crest to crest
  int Hills = 0;        // medium waves, about 12 points
  int Rough = 0;        // short waves, about 3 points
  int Craters = 0;      // bowls with raised rims
  int CraterDepth = 0;
  int Peaks = 0;        // steep mountains
  int PeakHeight = 0;
  int PeakWidth = 0;    // points from a peak's foot to its top
  int Plates = 0;       // ice plates: heights snapped to steps this tall (0: none)
  int PadSink = 0;      // flats sunk into pits this deep (0: on the ground, with soft shoulders)
};

struct Place {
  int Index = 0;  // last point of the 64-pixel flat
  int Kind = 0;   // 0..3 fuel (+500, +1000, +2500, +5000), 4 finishes the level
};

struct World {
  const char* Title = "";  // at most 12 characters
  int Landscape = 0;       // ground texture "landscape" + n
  Rgb Sky{}, Fog{}, Ground{};
  int Background = 0;  // 0 none, 1 fog
  float BackgroundSpeed = 0;
  float Gravity = 0, Wind = 0;
  int Temperature = 0;  // kelvin
  float SunX = 0, SunY = 0, SunScale = 0;
  Relief Shape{};
  Place Places[5]{};
  float StartX = 0, StartHeight = 0;  // the start hangs StartHeight above the ground
  float StartSpeedX = 0, StartSpeedY = 0;
  float StartFuel = 0;  // only a quick game would use it
};

// One table per world. Ground colours are the mid tones of the art direction's world table;
// skies are black where there is no air and take the colour of the air where there is.
// Gravity: the new craft hovers on its basic engine below about 0.0158; Jupiter needs the first
// propulsion upgrade. Fields left out are 0.
const World kWorlds[14] = {
    // The Moon: light, still and mild; a long first flight over craters with easy places.
    {.Title = "Moon", .Landscape = 0,
     .Sky = Hex(0x05060C), .Ground = Hex(0x6E6E70), .BackgroundSpeed = 0.3f,
     .Gravity = 0.0040f, .Temperature = 240,
     .SunX = 420, .SunY = 40, .SunScale = 1.5f,
     .Shape = {.Seed = 101, .Points = 110, .Base = 250, .Swell = 40, .Hills = 30, .Rough = 6,
               .Craters = 6, .CraterDepth = 45},
     .Places = {{14, 0}, {38, 1}, {62, 0}, {85, 0}, {104, 4}},
     .StartX = 200, .StartHeight = 260, .StartSpeedX = 0.5f, .StartFuel = 1000},

    // Mercury: hot enough under the huge sun that the engine soon brings the alarm on.
    {.Title = "Mercury", .Landscape = 1,
     .Sky = Hex(0x0A0806), .Ground = Hex(0x5C4E44), .BackgroundSpeed = 0.3f,
     .Gravity = 0.0070f, .Temperature = 620,
     .SunX = 330, .SunY = 70, .SunScale = 3.2f,
     .Shape = {.Seed = 202, .Points = 130, .Base = 240, .Swell = 80, .Hills = 40, .Rough = 8,
               .Craters = 5, .CraterDepth = 50},
     .Places = {{16, 0}, {45, 0}, {72, 1}, {100, 0}, {124, 4}},
     .StartX = 200, .StartHeight = 260, .StartSpeedX = 0.5f, .StartFuel = 1000},

    // Mars: a dusty pink sky, a breeze and one broad volcano in the way.
    {.Title = "Mars", .Landscape = 2,
     .Sky = Hex(0x9A6444), .Fog = Hex(0xD08C64), .Ground = Hex(0x8E3E1E),
     .Background = 1, .BackgroundSpeed = 0.4f,
     .Gravity = 0.0072f, .Wind = 0.15f, .Temperature = 210,
     .SunX = 400, .SunY = 40, .SunScale = 1.0f,
     .Shape = {.Seed = 303, .Points = 150, .Base = 260, .Swell = 150, .Hills = 50, .Rough = 10,
               .Craters = 2, .CraterDepth = 40, .Peaks = 1, .PeakHeight = 650, .PeakWidth = 14},
     .Places = {{18, 0}, {52, 1}, {80, 0}, {112, 0}, {144, 4}},
     .StartX = 200, .StartHeight = 280, .StartSpeedX = 0.5f, .StartFuel = 1000},

    // Venus: heavy, hot and hazy; the basic engine barely carries the craft, so the level is short.
    {.Title = "Venus", .Landscape = 3,
     .Sky = Hex(0xB08C3C), .Fog = Hex(0xF0D282), .Ground = Hex(0xA8801E),
     .Background = 1, .BackgroundSpeed = 0.5f,
     .Gravity = 0.0115f, .Wind = 0.1f, .Temperature = 640,
     .SunX = 320, .SunY = 30, .SunScale = 2.0f,
     .Shape = {.Seed = 404, .Points = 80, .Base = 270, .Swell = 40, .Hills = 20, .Rough = 5},
     .Places = {{12, 0}, {30, 0}, {46, 0}, {62, 0}, {76, 4}},
     .StartX = 200, .StartHeight = 200, .StartSpeedX = 0.5f, .StartFuel = 1000},

    // Callisto: light and cold, craters on craters.
    {.Title = "Callisto", .Landscape = 4,
     .Sky = Hex(0x04040A), .Ground = Hex(0x4A4238), .BackgroundSpeed = 0.3f,
     .Gravity = 0.0032f, .Temperature = 130,
     .SunX = 380, .SunY = 60, .SunScale = 0.55f,
     .Shape = {.Seed = 505, .Points = 170, .Base = 240, .Swell = 60, .Hills = 25, .Rough = 8,
               .Craters = 14, .CraterDepth = 60},
     .Places = {{16, 0}, {50, 2}, {88, 0}, {128, 1}, {162, 4}},
     .StartX = 200, .StartHeight = 260, .StartSpeedX = 0.5f, .StartFuel = 1000},

    // Europa: plates of ice, steps and cracks, far from the sun.
    {.Title = "Europa", .Landscape = 5,
     .Sky = Hex(0x02060E), .Ground = Hex(0xB8CCDA), .BackgroundSpeed = 0.3f,
     .Gravity = 0.0033f, .Temperature = 100,
     .SunX = 350, .SunY = 40, .SunScale = 0.55f,
     .Shape = {.Seed = 606, .Points = 180, .Base = 260, .Swell = 50, .Hills = 20, .Rough = 2,
               .Plates = 24},
     .Places = {{20, 0}, {58, 1}, {96, 0}, {136, 0}, {172, 4}},
     .StartX = 200, .StartHeight = 260, .StartSpeedX = 0.5f, .StartFuel = 1000},

    // Ganymede: long, with high ridges; a heavy craft climbs them slowly.
    {.Title = "Ganymede", .Landscape = 6,
     .Sky = Hex(0x04040A), .Ground = Hex(0x66666E), .BackgroundSpeed = 0.3f,
     .Gravity = 0.0050f, .Temperature = 120,
     .SunX = 380, .SunY = 50, .SunScale = 0.55f,
     .Shape = {.Seed = 707, .Points = 220, .Base = 250, .Swell = 250, .Hills = 60, .Rough = 10,
               .Craters = 4, .CraterDepth = 40, .Peaks = 4, .PeakHeight = 450, .PeakWidth = 7},
     .Places = {{18, 0}, {70, 0}, {120, 1}, {170, 0}, {212, 4}},
     .StartX = 200, .StartHeight = 260, .StartSpeedX = 0.5f, .StartFuel = 1000},

    // Jupiter: the cloud tops pull beyond what the basic engine can lift.
    {.Title = "Jupiter", .Landscape = 7,
     .Sky = Hex(0x785438), .Fog = Hex(0xDCB48C), .Ground = Hex(0xB07A4E),
     .Background = 1, .BackgroundSpeed = 0.6f,
     .Gravity = 0.0220f, .Wind = 0.3f, .Temperature = 165,
     .SunX = 400, .SunY = 30, .SunScale = 0.45f,
     .Shape = {.Seed = 808, .Points = 120, .Base = 270, .Swell = 60, .Hills = 25, .Rough = 3},
     .Places = {{16, 0}, {42, 0}, {66, 0}, {92, 0}, {112, 4}},
     .StartX = 200, .StartHeight = 200, .StartSpeedX = 0.5f, .StartFuel = 1000},

    // Saturn: heavy, with a steady wind from the left.
    {.Title = "Saturn", .Landscape = 8,
     .Sky = Hex(0x968054), .Fog = Hex(0xF0DCAA), .Ground = Hex(0xB09A64),
     .Background = 1, .BackgroundSpeed = 0.6f,
     .Gravity = 0.0140f, .Wind = 0.5f, .Temperature = 135,
     .SunX = 400, .SunY = 40, .SunScale = 0.4f,
     .Shape = {.Seed = 909, .Points = 160, .Base = 260, .Swell = 80, .Hills = 30, .Rough = 4},
     .Places = {{20, 0}, {56, 1}, {92, 0}, {126, 0}, {152, 4}},
     .StartX = 200, .StartHeight = 220, .StartSpeedX = 0.5f, .StartFuel = 1000},

    // Titan: thick orange haze, ridges, and every place sunk in a pit that is hard to spot.
    {.Title = "Titan", .Landscape = 9,
     .Sky = Hex(0x784614), .Fog = Hex(0xE6963C), .Ground = Hex(0x9A5A18),
     .Background = 1, .BackgroundSpeed = 0.5f,
     .Gravity = 0.0036f, .Wind = 0.25f, .Temperature = 95,
     .SunX = 380, .SunY = 40, .SunScale = 0.4f,
     .Shape = {.Seed = 1010, .Points = 200, .Base = 230, .Swell = 120, .Hills = 40, .Rough = 6,
               .Peaks = 6, .PeakHeight = 250, .PeakWidth = 5, .PadSink = 60},
     .Places = {{20, 0}, {60, 1}, {100, 0}, {150, 0}, {192, 4}},
     .StartX = 200, .StartHeight = 260, .StartSpeedX = 0.5f, .StartFuel = 1000},

    // Uranus: heavy, cold, and a strong wind against the flight.
    {.Title = "Uranus", .Landscape = 10,
     .Sky = Hex(0x50AAB8), .Fog = Hex(0xAAF0F5), .Ground = Hex(0x3AA6B4),
     .Background = 1, .BackgroundSpeed = 0.7f,
     .Gravity = 0.0125f, .Wind = -0.75f, .Temperature = 60,
     .SunX = 400, .SunY = 40, .SunScale = 0.3f,
     .Shape = {.Seed = 1111, .Points = 200, .Base = 270, .Swell = 70, .Hills = 25, .Rough = 3},
     .Places = {{20, 0}, {60, 1}, {100, 0}, {140, 0}, {192, 4}},
     .StartX = 200, .StartHeight = 220, .StartSpeedX = 0.5f, .StartFuel = 1000},

    // Neptune: heavier still, and the strongest wind of all, against the flight.
    {.Title = "Neptune", .Landscape = 11,
     .Sky = Hex(0x142878), .Fog = Hex(0x6E96FA), .Ground = Hex(0x24449E),
     .Background = 1, .BackgroundSpeed = 0.7f,
     .Gravity = 0.0135f, .Wind = -0.95f, .Temperature = 55,
     .SunX = 400, .SunY = 40, .SunScale = 0.25f,
     .Shape = {.Seed = 1212, .Points = 220, .Base = 270, .Swell = 90, .Hills = 30, .Rough = 4},
     .Places = {{20, 0}, {64, 1}, {108, 0}, {156, 0}, {212, 4}},
     .StartX = 200, .StartHeight = 220, .StartSpeedX = 0.5f, .StartFuel = 1000},

    // Pluto: almost no pull, so the full engine is twitchy; places lie between high ice peaks.
    {.Title = "Pluto", .Landscape = 12,
     .Sky = Hex(0x030308), .Ground = Hex(0xCEC0A8), .BackgroundSpeed = 0.3f,
     .Gravity = 0.0030f, .Temperature = 45,
     .SunX = 360, .SunY = 50, .SunScale = 0.25f,
     .Shape = {.Seed = 1313, .Points = 240, .Base = 280, .Swell = 60, .Hills = 20, .Rough = 6,
               .Peaks = 10, .PeakHeight = 450, .PeakWidth = 6},
     .Places = {{20, 0}, {70, 1}, {120, 0}, {170, 0}, {232, 4}},
     .StartX = 200, .StartHeight = 260, .StartSpeedX = 0.5f, .StartFuel = 1000},

    // The roinks' moon: it pushes the craft away from its ground, so the craft flies upside down
    // to come down and must turn upright before it touches. The longest level.
    {.Title = "Roink", .Landscape = 4,
     .Sky = Hex(0x281040), .Fog = Hex(0x60E070), .Ground = Hex(0x6A2E8E),
     .Background = 1, .BackgroundSpeed = 0.3f,
     .Gravity = -0.0045f, .Wind = 0.05f, .Temperature = 180,
     .SunX = 300, .SunY = 60, .SunScale = 1.2f,
     .Shape = {.Seed = 1414, .Points = 318, .Base = 250, .Swell = 100, .Hills = 40, .Rough = 8,
               .Peaks = 8, .PeakHeight = 300, .PeakWidth = 6},
     .Places = {{16, 0}, {82, 1}, {142, 0}, {210, 0}, {292, 4}},
     .StartX = 200, .StartHeight = 200, .StartSpeedX = 0.5f, .StartFuel = 1000},
};

// Where the creatures of the last world stand (world x); each needs level ground of its own.
constexpr int kRoinkXs[19] = {77,   686,  1076, 1456, 1970, 3118, 3598, 4017, 4848, 4942,
                              5326, 5648, 6032, 7055, 7457, 7985, 8336, 8782, 9628};

// Ground never lies lower than this, so it shows above the bottom of the screen.
constexpr int kLowestGround = 350;
constexpr int kHighestGround = -3000;

// A small deterministic generator: the same seed grows the same ground on every machine.
uint32_t Mix(uint32_t a, uint32_t b) {
  uint64_t z = (uint64_t(a) << 32 | b) + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return uint32_t(z ^ (z >> 31));
}
// A value in -1..1 for lattice point I of a seed.
double Lattice(uint32_t seed, int i) { return Mix(seed, uint32_t(i)) / 2147483647.5 - 1.0; }
// Smooth noise in -1..1 with lattice points Period apart.
double Wave(uint32_t seed, double x, double period) {
  const double t = x / period;
  const int i = int(std::floor(t));
  const double f = t - i;
  const double s = f * f * (3 - 2 * f);
  return Lattice(seed, i) + (Lattice(seed, i + 1) - Lattice(seed, i)) * s;
}

struct Draws {
  uint32_t Seed, N = 0;
  double Real() { return Mix(Seed, 0x80000000u + N++) / 4294967296.0; }  // 0..1
  int Int(int lo, int hi) { return lo + int(Real() * (hi - lo + 1)); }   // lo..hi
};

// Whether the span of points Lo..Hi comes within one point of any of Keep.
bool Touches(const std::vector<int>& keep, double lo, double hi) {
  for (int p : keep)
    if (p >= lo - 1 && p <= hi + 1) return true;
  return false;
}

// Waves of three lengths, then craters and peaks, kept off the points of Keep (landing places
// and where creatures stand), then ice plates.
void GrowGround(const Relief& r, const std::vector<int>& keep, double (&y)[kMaxPoints]) {
  for (int i = 0; i < kMaxPoints; ++i)
    y[i] = r.Base - r.Swell * Wave(r.Seed, i, 48) - r.Hills * Wave(r.Seed + 1, i, 12) -
           r.Rough * Wave(r.Seed + 2, i, 3);
  Draws d{r.Seed * 7919u};
  // A feature's centre is drawn until it clears Keep (a few tries; then it is left out).
  auto centre = [&](int margin, double reach) {
    for (int tries = 0; tries < 30; ++tries) {
      const int c = d.Int(margin, r.Points - 1 - margin);
      if (!Touches(keep, c - reach, c + reach)) return c;
    }
    return -1;
  };
  for (int k = 0; k < r.Craters; ++k) {
    const double radius = d.Int(2, 5);
    const double depth = r.CraterDepth * (0.6 + 0.6 * d.Real());
    const int c = centre(6, 1.6 * radius);
    for (int i = std::max(0, c - 8); c >= 0 && i <= std::min(kMaxPoints - 1, c + 8); ++i) {
      const double q = std::abs(i - c) / radius;
      if (q < 1) y[i] += depth * (1 - q * q);                       // the bowl
      else if (q < 1.6) y[i] -= 0.35 * depth * (1 - (q - 1) / 0.6);  // the raised rim
    }
  }
  for (int k = 0; k < r.Peaks; ++k) {
    const double halfWidth = r.PeakWidth * (0.7 + 0.6 * d.Real());
    const double height = r.PeakHeight * (0.6 + 0.4 * d.Real());
    const int c = centre(8, halfWidth);
    const int first = std::max(0, int(c - halfWidth));
    const int last = std::min(kMaxPoints - 1, int(c + halfWidth));
    for (int i = first; c >= 0 && i <= last; ++i)
      y[i] -= height * std::pow(std::max(0.0, 1 - std::abs(i - c) / halfWidth), 1.3);
  }
  if (r.Plates > 0)
    for (double& v : y) v = std::round(v / r.Plates) * r.Plates;
  for (double& v : y) v = std::clamp(v, double(kHighestGround), double(kLowestGround));
}

// Makes the three points of a landing place one flat, at the mean of their heights (sunk into a
// pit where the world wants it), and eases the ground beside it so the place is easy to read.
void LayPlace(int c, int sink, double (&y)[kMaxPoints]) {
  const double flat = std::min(std::round((y[c - 2] + y[c - 1] + y[c]) / 3) + sink, 330.0);
  for (int i = c - 2; i <= c; ++i) y[i] = flat;
  for (int i : {c - 3, c + 1}) {
    if (sink > 0) y[i] = std::min(y[i], flat - sink);  // the pit's walls
    else y[i] = std::round((y[i] + flat) / 2);
  }
}

// Levels the ground where the creatures stand (sorted points): each stands on its point and both
// neighbours, stands that touch share one level, and the ground one point further out is eased
// halfway toward it.
void LayStands(const std::vector<int>& stands, double (&y)[kMaxPoints]) {
  for (size_t k = 0; k < stands.size();) {
    const int first = stands[k] - 1;
    int last = stands[k] + 1;
    for (++k; k < stands.size() && stands[k] - 1 <= last; ++k) last = stands[k] + 1;
    double sum = 0;
    for (int i = first; i <= last; ++i) sum += y[i];
    const double level = std::round(sum / (last - first + 1));
    for (int i = first; i <= last; ++i) y[i] = level;
    for (int i : {first - 1, last + 1}) y[i] = std::round((y[i] + level) / 2);
  }
}

void SetColor(uint8_t& r, uint8_t& g, uint8_t& b, Rgb c) {
  r = c.R;
  g = c.G;
  b = c.B;
}

TLevel MakeLevel(const World& w, bool withCreatures) {
  TLevel L;
  std::memset(&L, 0, sizeof L);
  L.Title.Set(w.Title);
  L.Landscape = uint8_t(w.Landscape);
  SetColor(L.SkyRed, L.SkyGreen, L.SkyBlue, w.Sky);
  SetColor(L.FogRed, L.FogGreen, L.FogBlue, w.Fog);
  SetColor(L.GroundRed, L.GroundGreen, L.GroundBlue, w.Ground);
  L.FogColor = PackColor(L.FogRed, L.FogGreen, L.FogBlue);
  L.GroundColor = PackColor(L.GroundRed, L.GroundGreen, L.GroundBlue);
  L.Background = uint8_t(w.Background);
  L.BackgroundSpeed = w.BackgroundSpeed;
  L.Gravity = w.Gravity;
  L.Wind = w.Wind;
  L.Temperature = w.Temperature;
  L.SunX = w.SunX;
  L.SunY = w.SunY;
  L.SunScale = w.SunScale;
  L.StartFuel = w.StartFuel;
  L.PointCount = w.Shape.Points;

  std::vector<int> stands, keep;
  if (withCreatures)
    for (int x : kRoinkXs) stands.push_back(int(std::nearbyint(x / 32.0)));  // halves to even
  keep = stands;
  for (const Place& p : w.Places)
    for (int i = p.Index - 3; i <= p.Index + 1; ++i) keep.push_back(i);
  for (int i = -4; i <= 4; ++i) keep.push_back(int(w.StartX / 32) + i);  // an open sky to start in
  double y[kMaxPoints];
  GrowGround(w.Shape, keep, y);
  LayStands(stands, y);
  for (int k = 0; k < 5; ++k) {
    LayPlace(w.Places[k].Index, w.Shape.PadSink, y);
    L.PlaceIndex[k] = w.Places[k].Index;
    L.PlaceKind[k] = uint8_t(w.Places[k].Kind);
  }
  for (int i = 0; i < kMaxPoints; ++i) L.Points[i] = TLevelPoint{32 * i, int32_t(y[i])};

  // The start hangs above the highest ground around it.
  const int s = int(w.StartX / 32);
  double top = y[s];
  for (int i = std::max(0, s - 4); i <= s + 4; ++i) top = std::min(top, y[i]);
  L.StartX = w.StartX;
  L.StartY = float(top - w.StartHeight);
  L.StartSpeedX = w.StartSpeedX;
  L.StartSpeedY = w.StartSpeedY;
  return L;
}

// The rules every campaign level keeps; a table that breaks one stops the build.
bool Check(const TLevel& L, int n, bool withCreatures) {
  auto fail = [n](const char* why) {
    std::fprintf(stderr, "kestor-assets: campaign level %d: %s\n", n, why);
    return false;
  };
  if (L.Title.Length > 12) return fail("title longer than 12 characters");
  if (L.PointCount < 32 || L.PointCount > kMaxPoints) return fail("point count outside 32..320");
  int finishes = 0;
  for (int k = 0; k < 5; ++k) {
    const int c = L.PlaceIndex[k];
    if (c < 3 || c + 1 >= L.PointCount) return fail("landing place outside the ground in use");
    if (L.Points[c - 1].Y != L.Points[c - 2].Y || L.Points[c].Y != L.Points[c - 2].Y)
      return fail("landing place not flat");
    if (L.PlaceKind[k] > 4) return fail("landing place of an unknown kind");
    finishes += L.PlaceKind[k] == 4;
    for (int j = 0; j < k; ++j)
      if (std::abs(L.PlaceIndex[j] - c) < 5) return fail("landing places too close");
  }
  if (finishes != 1) return fail("not exactly one finishing place");
  if (withCreatures) {
    if (L.PointCount < 316) return fail("ground ends before the last creature");
    for (int x : kRoinkXs) {
      const int p = int(std::nearbyint(x / 32.0));
      for (int k = 0; k < 5; ++k)
        if (p + 1 >= L.PlaceIndex[k] - 2 && p - 1 <= L.PlaceIndex[k])
          return fail("creature on a landing place");
    }
  }
  return true;
}

}  // namespace

bool BuildCampaign(const std::string& outDir) {
  TLevel levels[14];
  for (int n = 0; n < 14; ++n) {
    levels[n] = MakeLevel(kWorlds[n], n == 13);
    if (!Check(levels[n], n, n == 13)) return false;
  }
  try {
    WriteRecords(std::filesystem::path(outDir) / "campaign.cpm", sizeof(TLevel), levels, 14);
  } catch (const IOError& e) {
    std::fprintf(stderr, "kestor-assets: %s\n", e.what());
    return false;
  }
  return true;
}
