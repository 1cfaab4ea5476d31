// The start of a flight: the random landscape generator, the flight start and the ways into flight.
#include "flight/start.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "flight/assets.h"
#include "flight/camera.h"
#include "flight/craft.h"
#include "flight/landing.h"
#include "flight/replay.h"
#include "flight/values.h"
#include "flight/warnings.h"
#include "level/level.h"
#include "platform/images.h"
#include "platform/rng.h"
#include "platform/sound.h"
#include "shell/helpers.h"
#include "shell/screens.h"
#include "shell/shell.h"

namespace {
ShopFuelReader g_shopFuelReader;

void ClearPlaceUsed() { std::memset(Craft.PlaceUsed, 0, sizeof Craft.PlaceUsed); }

TColor32 RandomPackedColor() {
  const uint32_t r1 = static_cast<uint32_t>(Random(256));
  const uint32_t r2 = static_cast<uint32_t>(Random(256));
  const uint32_t r3 = static_cast<uint32_t>(Random(256));
  return 0xFF000000u + r1 * 0x10000u + r2 * 0x100u + r3;
}

uint8_t RandomByte() { return static_cast<uint8_t>(Random(256)); }

float FiniteOr(float v, float fallback) {
  if (std::isfinite(v)) return v;
  return std::isfinite(fallback) ? fallback : 0.0f;
}
}  // namespace

void SetShopFuelReader(ShopFuelReader reader) { g_shopFuelReader = reader; }

float ShopFuelAmount() { return g_shopFuelReader ? g_shopFuelReader() : 0.0f; }

uint8_t MinimumPropulsion(float gravity, float mass) {
  // A byte: a runaway mass (damaged save game) stops at the top level instead of looping forever.
  uint8_t propulsion = 0;
  while (gravity / 3.4f * mass > EngineThrust(propulsion) &&
         propulsion < 255)
    propulsion += 1;
  return propulsion;
}

void SanitizeLevelReals(TLevel& level) {
  const TLevel& d = DefaultLevel;
  level.Gravity = FiniteOr(level.Gravity, d.Gravity);
  level.BackgroundSpeed = FiniteOr(level.BackgroundSpeed, d.BackgroundSpeed);
  level.StartFuel = FiniteOr(level.StartFuel, d.StartFuel);
  level.StartX = FiniteOr(level.StartX, d.StartX);
  level.StartY = FiniteOr(level.StartY, d.StartY);
  level.StartSpeedX = FiniteOr(level.StartSpeedX, d.StartSpeedX);
  level.StartSpeedY = FiniteOr(level.StartSpeedY, d.StartSpeedY);
  level.SunX = FiniteOr(level.SunX, d.SunX);
  level.SunY = FiniteOr(level.SunY, d.SunY);
  level.SunScale = FiniteOr(level.SunScale, d.SunScale);
  level.Wind = FiniteOr(level.Wind, d.Wind);
}

void FlattenOverlappingPlaces(TLevel& level, const int32_t (&places)[5]) {
  // Places whose flats share a point form one group; flattening them one after the other can
  // tilt an earlier one, and a craft landed on a tilted flat cannot take off again. A group of
  // two or more is made one flat at the height of its left end, which no place's flattening
  // writes. Single places are flat already.
  int order[5] = {0, 1, 2, 3, 4};
  std::sort(order, order + 5, [&](int a, int b) { return places[a] < places[b]; });
  for (int i = 0; i < 5;) {
    const int32_t left = places[order[i]] - 2;
    int32_t right = places[order[i]];
    int j = i + 1;
    while (j < 5 && places[order[j]] - 2 <= right) right = std::max(right, places[order[j++]]);
    if (j - i > 1) {
      const int32_t y = level.Points[left].Y;
      for (int32_t p = left + 1; p <= right; ++p) level.Points[p].Y = y;
    }
    i = j;
  }
}

void GenerateRandomLevel() {
  PlayBackgroundMusic();
  Attempts = 0;
  RandomLevelSaved = false;
  QuickGame = true;
  CurrentLevel = DefaultLevel;
  TLevel& L = CurrentLevel;

  L.SunScale = RandomReal() * 2.5f + 1.5f;
  L.FogRed = RandomByte();
  L.FogGreen = RandomByte();
  L.FogBlue = RandomByte();
  L.GroundRed = RandomByte();
  L.GroundGreen = RandomByte();
  L.GroundBlue = RandomByte();
  L.PointCount = Random(250) + 70;
  L.Temperature = Random(500) + 50;

  // A random walk of the ground height in six modes: 0, 2 and 4 lower the ground in medium,
  // steep and gentle steps, 1, 3 and 5 raise it. Near y 256 and y -4000 the walk turns steeply.
  int m = Random(6);
  L.Points[0] = TLevelPoint{0, Random(700) - 1000};
  for (int i = 1; i <= L.PointCount - 1; ++i) {
    const int32_t p = L.Points[i - 1].Y;
    if (Random(5) == 0 && i % 2 == 0) {
      m = Random(6);
      if (p > 256) m = 3;
      if (p < -4000) m = 2;
    }
    L.Points[i].X = 32 * i;
    // Each step acts when m has its number at that moment, so a mode changed by an earlier step
    // lets a later one act too and overwrite Y.
    int32_t y = L.Points[i].Y;
    if (m == 0) {
      y = p + Random(50) + 25;
      if (y > 256) m = 3;
    }
    if (m == 1) {
      y = p - (Random(50) + 25);
      if (y < -4000) m = 2;
    }
    if (m == 2) {
      y = p + Random(100) + 50;
      if (y > 256) m = 3;
    }
    if (m == 3) {
      y = p - (Random(100) + 50);
      if (y < -4000) m = 2;
    }
    if (m == 4) {
      y = p + Random(20) + 5;
      if (y > 256) m = 3;
    }
    if (m == 5) {
      y = p - (Random(20) + 5);
      if (y < -4000) m = 2;
    }
    L.Points[i].Y = y;
  }

  // Landing places: the first near the start, the last near the end, three spread between.
  int32_t c[5];
  c[0] = Random(11) + 7;
  c[4] = L.PointCount - 4 - Random(16);
  for (int k = 1; k <= 3; ++k) c[k] = Random(32) + k * ((L.PointCount - 1) / 5) - 16;
  for (int k = 0; k <= 4; ++k) {
    // A short landscape can draw a place whose flat would begin before point 0: it is moved to
    // the first place that fits (points 0..2).
    c[k] = std::max(c[k], 2);
    const int32_t flat = L.Points[c[k] - 2].Y;
    L.Points[c[k] - 1].Y = flat;
    L.Points[c[k]].Y = flat;
    L.PlaceKind[k] = 0;
  }
  FlattenOverlappingPlaces(L, c);
  if (L.PointCount > 150) L.PlaceKind[Random(4)] += 1;
  if (L.PointCount > 250) L.PlaceKind[Random(4)] += 1;
  L.PlaceKind[4] = 4;
  for (int k = 0; k <= 4; ++k) L.PlaceIndex[k] = c[k];

  L.Gravity = RandomReal() / 40.0f + 0.005f;
  L.Wind = RandomReal() - 0.5f;
  L.GroundColor = RandomPackedColor();  // replaced by the ground bytes at the first tick
  L.Title.Set("Random Level");
  L.Background = static_cast<uint8_t>(Random(2));
  L.FogColor = RandomPackedColor();
  L.SkyRed = RandomByte();
  L.SkyGreen = RandomByte();
  L.SkyBlue = RandomByte();
  L.BackgroundSpeed = static_cast<float>(Random(90)) / 100.0f + 0.1f;
  L.StartFuel = 1000.0f;
  L.StartX = 192.0f;
  L.StartY = static_cast<float>(L.Points[7].Y - 350 - Random(200));
  L.StartSpeedX = 0.0f;
  L.StartSpeedY = 0.0f;
  L.SunX = static_cast<float>(Random(1500) + 40);
  L.SunY = static_cast<float>(40 - Random(300));
  L.Landscape = static_cast<uint8_t>(Random(13));
  LoadLandscapeImage();

  // The quick game's outfit.
  Craft.Money = 0;
  Craft.CoolingAggregates = Random(5) + 4;
  Craft.ShockAbsorbers = Random(5) + 4;
  Craft.Hull = static_cast<uint8_t>(Random(3));
  Craft.Shockcooler = 1;
  Craft.Placedetector = Random(2) == 0;
  Craft.HeatExchanger = Random(4) == 0;
  // The mass estimate still holds the fuel and propulsion the previous flight left.
  Craft.Mass = CraftMass(Craft);
  Craft.Propulsion = 0;
  Craft.Propulsion = MinimumPropulsion(L.Gravity, Craft.Mass);
  if (Random(4) == 0 && Craft.Propulsion < 255) Craft.Propulsion += 1;

  StartFlight();
}

void StartFlight() {
  // A recording still running is of the flight that ends here.
  ReplayFlightStarted();
  // An explosion left running when the flight was left (pause menu) ends with the new start,
  // instead of counting one more attempt in the next flight.
  Exploding = false;
  Explosion.Visible = false;
  SanitizeLevelReals(CurrentLevel);
  const TLevel& L = CurrentLevel;
  Attempts += 1;
  FlightEarnings = 0;
  const CraftDir d = CraftDirection(64);
  Craft.DirX = d.X;
  Craft.DirY = d.Y;
  Craft.SpinSide = static_cast<uint8_t>(Random(2));
  FlightState = flightFlying;
  Craft.X = L.StartX;
  Craft.Y = L.StartY;
  Craft.SpeedX = L.StartSpeedX;
  Craft.SpeedY = L.StartSpeedY;
  Craft.Fuel = QuickGame ? L.StartFuel : ShopFuelAmount();
  Craft.Heat = static_cast<float>(L.Temperature);
  Craft.Angle = 64;
  // A new flight starts in the air: a craft still marked landed from the level before would
  // neither land nor crash on touching the ground, and sink through it.
  Craft.Landed = 0;
  ClearPlaceUsed();
  GravityAccel = L.Gravity / 4.0f;
  WindAccel = L.Wind / 100.0f;
  CameraStart();
  StartHeatWarning();
}

void LoadLandscapeImage() {
  FreeImage(LandscapeImage);
  // There are 13 ground textures; any other number (a damaged map) shows the first.
  const int n = CurrentLevel.Landscape <= 12 ? CurrentLevel.Landscape : 0;
  if (LoadImage(LandscapeImage, "landscape" + std::to_string(n), fmtARGB8888) != 0)
    FailAndTerminate();
}

void StartCampaignLevel(int n) {
  ScatterStars();
  CurrentLevel = CampaignLevels[std::clamp(n, 0, 13)];
  SanitizeLevelReals(CurrentLevel);
  GravityAccel = CurrentLevel.Gravity / 4.0f;
  Craft.Fuel = ShopFuelAmount();
  ClearPlaceUsed();
  LoadLandscapeImage();
  // A level marked AltMode would lead to a mode with no screen, a still picture with no way out;
  // it is flown like any other level.
  StartFlight();
  SwitchScreen(modeFlight);
}

void LoadCustomLevel(const std::string& mapFile, float shopFuel) {
  TLevel buffer = CurrentLevel;
  LoadMapFile(mapFile, buffer);  // an I/O error abandons the start here
  CurrentLevel = buffer;
  SanitizeLevelReals(CurrentLevel);
  Craft.Fuel = shopFuel;
  ClearPlaceUsed();
  GravityAccel = CurrentLevel.Gravity / 4.0f;
}

void StartCustomLevel(const std::string& mapFile, float shopFuel) {
  LoadCustomLevel(mapFile, shopFuel);
  LoadLandscapeImage();
  PlayBackgroundMusic();
  StartFlight();
  SwitchScreen(modeFlight);
}

void PrepareQuickGame() {
  LoadFlightAssets();
  GenerateRandomLevel();
  ScatterStars();
  ClearPlaceUsed();
}

void StartQuickGame() {
  PrepareQuickGame();
  SwitchScreen(modeFlight);
}
