// The flight tick: controls, thrust, rotation, gravity, wind, fuel, heat, warnings, camera, contact.
#include "flight/flight.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "flight/assets.h"
#include "flight/camera.h"
#include "flight/craft.h"
#include "flight/ground.h"
#include "flight/keys.h"
#include "flight/landing.h"
#include "flight/particles.h"
#include "flight/replay.h"
#include "flight/roinks.h"
#include "flight/start.h"
#include "flight/values.h"
#include "flight/warnings.h"
#include "level/level.h"
#include "level/view.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/rng.h"
#include "platform/sound.h"
#include "shell/fields.h"
#include "shell/helpers.h"
#include "shell/notice.h"
#include "shell/screens.h"
#include "shell/shell.h"

uint8_t SkyShade[3];
bool SunVisible;
int32_t ArrowFrame;

namespace {
// The F2 save failed during the press that is still held: it is tried again only on a new
// press, so a failing save shows one error box however long the key is held.
bool g_f2Failed;
// What concludes a completed level (the campaign's rule), installed by the program.
void (*g_concludeLevel)() = nullptr;

// Four star coordinates (x, y of two stars) processed together.
typedef float StarLanes __attribute__((vector_size(16)));
typedef int32_t StarMask __attribute__((vector_size(16)));
typedef int32_t StarInts __attribute__((vector_size(16)));

// Sounds are started only when not playing and stopped only when playing.
void StartSound(SoundHandle h) {
  if (!ChannelIsActive(h)) SamplePlay(h);
}
void StopSound(SoundHandle h) {
  if (ChannelIsActive(h)) SampleStop(h);
}

// Ground height for the contact test: the slope is taken from the stored X values of the
// segment's points. Two points stored at the same X (a damaged map) count as flat.
int32_t ContactGroundY(float x, int pointsInUse) {
  const int i = GroundSegmentIn(x, pointsInUse);
  const TLevelPoint& a = CurrentLevel.Points[i];
  const TLevelPoint& b = CurrentLevel.Points[i + 1];
  const float run = static_cast<float>(static_cast<int64_t>(a.X) - b.X);
  const float rise = static_cast<float>(static_cast<int64_t>(a.Y) - b.Y);
  const float s = run != 0.0f ? rise / run : 0.0f;
  const float intercept = static_cast<float>(a.Y) - static_cast<float>(a.X) * s;
  return RoundFloat(s * x + intercept);
}

// Rounds four coordinates half to even. Lanes the quick way cannot hold (NaN, beyond 2^22) are
// marked in Bad for the slow way.
inline StarInts RoundLanes(StarLanes v, StarMask& bad) {
#if defined(__SSE2__)
  // The hardware conversion rounds half to even and gives INT32_MIN for what it cannot hold.
  const StarInts r = (StarInts)_mm_cvtps_epi32((__m128)v);
  const StarInts indefinite = {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
  bad |= r == indefinite;
  return r;
#else
  const StarMask magnitude = {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF};
  const StarLanes limit = {4194304.0f, 4194304.0f, 4194304.0f, 4194304.0f};  // 2^22
  const StarLanes shift = {12582912.0f, 12582912.0f, 12582912.0f, 12582912.0f};  // 1.5 x 2^23
  const StarMask bits = (StarMask)v;
  const StarMask in = (StarLanes)(bits & magnitude) < limit;
  bad |= ~in;
  const StarLanes safe = (StarLanes)(bits & in);
  return __builtin_convertvector((safe + shift) - shift, StarInts);
#endif
}

// Moves every star by the camera's drift, wraps it once into 0..512 x 0..384 and rounds it into
// StarField, four coordinates (two stars) at a time.
void WrapStars(float driftX, float driftY) {
  static_assert(sizeof(StarFieldReal) == 512 * sizeof(float) && sizeof(StarField) == 512 * 4);
  // Casts between the lane types reinterpret the bits; a comparison's mask picks the span's bits
  // with a plain "and" (0 where false).
  const StarLanes spanLanes = {512.0f, 384.0f, 512.0f, 384.0f};
  const StarMask span = (StarMask)spanLanes;
  const StarLanes zero = {0.0f, 0.0f, 0.0f, 0.0f};
  const StarLanes drift = {driftX, driftY, driftX, driftY};
  auto* reals = reinterpret_cast<unsigned char*>(StarFieldReal);
  auto* points = reinterpret_cast<unsigned char*>(StarField);
  StarMask bad = {0, 0, 0, 0};
  for (int k = 0; k < 128; ++k) {
    StarLanes v;
    std::memcpy(&v, reals + 16 * k, 16);
    v += drift;
    v -= (StarLanes)((v > spanLanes) & span);
    v += (StarLanes)((v < zero) & span);
    std::memcpy(reals + 16 * k, &v, 16);
    const StarInts rounded = RoundLanes(v, bad);
    std::memcpy(points + 16 * k, &rounded, 16);
  }
  if (bad[0] | bad[1] | bad[2] | bad[3]) {
    for (int i = 0; i < 256; ++i)
      StarField[i] = TPoint{RoundEven(StarFieldReal[i].X), RoundEven(StarFieldReal[i].Y)};
  }
}

bool BelowGround(float x, float y, int pointsInUse) {
  return static_cast<float>(ContactGroundY(x, pointsInUse)) < y;
}

// Keeps the flight going when the F2 save fails: the error is shown and F2 may be tried again.
void SaveRandomLevelReported() {
  try {
    ShowNotice("Landscape saved: " + SaveRandomLevel());
    RandomLevelSaved = true;
  } catch (const IOError& e) {
    ShowErrorBox(e.what());
    g_f2Failed = true;
  }
}
}  // namespace

void ThrustStep(int count, int sign) {
  const float thrust = EngineThrust(Craft.Propulsion);
  for (int k = 0; k < count; ++k) {
    if (!(Craft.Fuel > 0.0f)) continue;
    Craft.Heat += 0.4f;
    Craft.Fuel -= 0.7f;
    Craft.SpeedX += static_cast<float>(sign) * Craft.DirX * thrust;
    Craft.SpeedY += static_cast<float>(sign) * Craft.DirY * thrust;
    if (TickCount % ParticleDivisor() == 0) EmitExhaust();
  }
}

void Rotate(int arg) {
  if (arg != 0) {
    Craft.Angle += 1;
  } else {
    Craft.Angle -= 1;
  }
  // The puff leaves on the side of the turn, with the direction from before this step.
  if (TickCount % ParticleDivisor() == 0) EmitPuff(arg);
  const CraftDir d = CraftDirection(Craft.Angle);
  Craft.DirX = d.X;
  Craft.DirY = d.Y;
}

bool ContactTest() {
  const float dx = Craft.DirX, dy = Craft.DirY, x = Craft.X, y = Craft.Y;
  Craft.LeftFootX = x + 15.0f * dy - 15.0f * dx;
  Craft.LeftFootY = y - 15.0f * dx - 15.0f * dy;
  Craft.RightFootX = x - 15.0f * dy - 15.0f * dx;
  Craft.RightFootY = y + 15.0f * dx - 15.0f * dy;
  const float headAX = x - 7.0f * dy + 13.0f * dx, headAY = y + 7.0f * dx + 13.0f * dy;
  const float headBX = x + 7.0f * dy + 13.0f * dx, headBY = y - 7.0f * dx + 13.0f * dy;
  const int n = UsablePointCount(CurrentLevel);
  bool contact = false;
  if (BelowGround(headBX, headBY, n)) contact = true;
  if (BelowGround(headAX, headAY, n)) contact = true;
  if (BelowGround(Craft.LeftFootX, Craft.LeftFootY, n)) contact = true;
  if (BelowGround(Craft.RightFootX, Craft.RightFootY, n)) contact = true;
  return contact;
}

namespace {
// A craft rising from a landing place is held level by the pad while a turn would put one of
// its feet into it: otherwise the touchdown rule would land it again in the same tick and a
// player steering while taking off could never leave the pad.
bool PadHoldsLevel(int arg) {
  if (!(Craft.SpeedY < 0.0f) || LandingPlaceUnder(Craft.X) < 0) return false;
  const CraftDir d = CraftDirection(static_cast<uint8_t>(Craft.Angle + (arg != 0 ? 1 : -1)));
  const float x = Craft.X, y = Craft.Y;
  const int n = UsablePointCount(CurrentLevel);
  return BelowGround(x + 15.0f * d.Y - 15.0f * d.X, y - 15.0f * d.X - 15.0f * d.Y, n) ||
         BelowGround(x - 15.0f * d.Y - 15.0f * d.X, y + 15.0f * d.X - 15.0f * d.Y, n);
}
}  // namespace

void FlightControls(uint8_t keys) {
  const bool thrustKey = (keys & keyBitThrust) != 0;
  if (thrustKey) {
    StartSound(SndProp);
    // The engine sound keeps cycling through the middle of its sample.
    LoopEngineSound();
    ThrustStep(ThrustSteps, 1);
    if (Craft.Landed) TakeOff();
  }
  if (!thrustKey || Craft.Fuel <= 0.0f) StopSound(SndProp);
  if ((keys & keyBitLeft) && FlightState != flightLanded && !PadHoldsLevel(1)) Rotate(1);
  if ((keys & keyBitRight) && FlightState != flightLanded && !PadHoldsLevel(0)) Rotate(0);
  if ((keys & keyBitCooler) && Craft.CoolerReady && Craft.Shockcooler) {
    CoolerEmitCount = 0;
    Craft.Heat = Craft.Heat - 500.0f >= 100.0f ? Craft.Heat - 500.0f : 100.0f;
    Craft.CoolerTimer = 0;
    SamplePlay(SndCooler);
  }
}

void FlightTick() {
  const TLevel& level = CurrentLevel;
  ReplayTickBegin();

  LoopFlightMusic();

  // Tick counter, arming, landing arrow.
  TickCount += 1;
  if (TickCount > 50) InputArmed = true;
  if (TickCount % 20 == 0) {
    ArrowFrame += 1;
    if (ArrowFrame > 3) ArrowFrame = 0;
  }

  // Creatures of the last campaign level.
  if (LevelNumber == 13) UpdateRoinks();

  // The sky darkens with height. Below the camera's top band (CameraY above 0) the shade would
  // exceed 255; it stays at full brightness instead of wrapping round to a dark sky.
  const int64_t darken = RoundEven(-CameraY / 30.0f);
  const uint8_t sky[3] = {level.SkyRed, level.SkyGreen, level.SkyBlue};
  for (int k = 0; k < 3; ++k) {
    const int64_t d = sky[k] - darken;
    SkyShade[k] = static_cast<uint8_t>(d > 255 ? 255 : d > 0 ? d : 0);
  }

  // Packed colours follow their component bytes.
  CurrentLevel.FogColor = PackColor(level.FogRed, level.FogGreen, level.FogBlue);
  CurrentLevel.GroundColor = PackColor(level.GroundRed, level.GroundGreen, level.GroundBlue);

  // Zoom near landing places.
  if (Options.Zoom) ZoomDecision();

  // Placedetector: the last place within 256 pixels.
  if (Craft.Placedetector) {
    Craft.NearestPlace = 255;
    for (int i = 0; i <= 4; ++i) {
      const int32_t c = level.PlaceIndex[i];
      const float dx = PlaceCentreX(c) - Craft.X;
      const float dy = PlaceCentreY(c) - Craft.Y;
      if (std::sqrt(dx * dx + dy * dy) < 256.0f) Craft.NearestPlace = static_cast<uint8_t>(i);
    }
  }

  // Leaving the level's x range destroys the craft. While an explosion runs the craft is
  // parked and out of play.
  const float pointCount = static_cast<float>(UsablePointCount(level));
  if (!Exploding && (Craft.X <= 0.0f || Craft.X >= 32.0f * pointCount - 96.0f)) Crash();

  // Input (a replay's keys while one plays); F2 keeps a quick game's landscape once.
  UpdateInput();
  const uint8_t keys = ReplayKeys(LiveFlightKeys());
  const bool playing = ReplayPlaying();
  if (!KeyDown(keyF2)) g_f2Failed = false;
  if (KeyDown(keyF2) && QuickGame && !RandomLevelSaved && !g_f2Failed && !playing)
    SaveRandomLevelReported();

  // Controls only while flying or landed.
  if (FlightState == flightFlying || FlightState == flightLanded) FlightControls(keys);

  // Escape pauses; the rest of the tick still runs. A window without the focus pauses the same
  // way, so the craft is not lost while the player is away. A replay is not paused.
  if (playing) {
    ReplayLeavePoint(leavePause);
  } else if ((KeyDown(keyEscape) || !InputFocused()) && InputArmed) {
    ReplayLeaving(leavePause);
    SwitchScreen(modePause);
  }

  // Mission complete: silence, then any key concludes the level (not in a replay).
  if (FlightState == flightComplete) {
    StopFlightSounds(true);
    if (InputArmed && playing) {
      ReplayLeavePoint(leaveConclude);
    } else if (InputArmed) {
      UpdateInput();
      if (AnyKeyDown() && g_concludeLevel) {
        // The flight ends here; what comes next (a score, a shop) may want its recording.
        ReplayLeaving(leaveConclude);
        ReplayFlightEnded(endConcluded);
        g_concludeLevel();
      }
    }
  }

  // Speed and altitude above the ground (foot probes of the previous tick).
  Craft.Speed = std::sqrt(Craft.SpeedX * Craft.SpeedX + Craft.SpeedY * Craft.SpeedY);
  const int64_t feet = std::max(RoundEven(Craft.RightFootY), RoundEven(Craft.LeftFootY));
  Craft.Altitude = static_cast<uint32_t>(static_cast<int64_t>(GroundY(Craft.X)) + 6 - feet);

  // The heat exchanger turns heat into fuel.
  if (Craft.HeatExchanger && Craft.Heat > 100.0f) {
    Craft.Fuel += 0.25f;
    Craft.Heat -= 0.3f;
  }

  // Mass.
  Craft.Mass = CraftMass(Craft);

  // Cooling aggregates and relaxation toward the ambient temperature.
  if (Craft.Heat > 100.0f && Craft.Heat <= 700.0f)
    Craft.Heat -= 0.05f * static_cast<float>(Craft.CoolingAggregates);
  if (Craft.Heat <= 700.0f)
    Craft.Heat -= (Craft.Heat - static_cast<float>(level.Temperature)) / 500.0f;

  // Overheated: out of control, spinning and firing at random.
  if (Craft.Heat > 700.0f) {
    FlightState = flightOverheated;
    const int k = Craft.SpinSide == 0 ? 1 : 2;
    if (Random(3) == 0) {
      Rotate(Craft.SpinSide);
    } else {
      Rotate(k);
    }
    if (Random(5) == 0) ThrustStep(1, 1);
  }

  // Fuel, heat and speed warnings.
  UpdateWarnings();

  // Exhaust and side puffs.
  UpdateExhaust();
  UpdatePuffs();

  // Shockcooler recharge.
  Craft.CoolerTimer += 1;
  Craft.CoolerReady = Craft.CoolerTimer > 500;

  // Is the sun above the ground line at its screen position?
  const float sunWorldX = level.SunX - SunShiftX + CameraX;
  SunVisible = static_cast<float>(GroundY(sunWorldX)) >= level.SunY - SunShiftY + CameraY;

  // Cooling cloud.
  if (CoolerEmitCount <= 31) {
    if (TickCount % ParticleDivisor() == 0) EmitCool();
    CoolerEmitCount += 1;
  }
  UpdateCool();

  // Motion: wind is divided by mass, gravity multiplied by it.
  Craft.SpeedX += WindAccel / Craft.Mass;
  Craft.SpeedY += GravityAccel * Craft.Mass;
  Craft.X += Craft.SpeedX;
  Craft.Y += Craft.SpeedY;

  // Camera; the stars drift against it in the same pass that wraps them.
  float driftX = 0.0f, driftY = 0.0f;
  if (FlightState != flightDestroyed) CameraStep(driftX, driftY);
  WrapStars(driftX, driftY);

  // Ground contact: land or crash. The craft parked by a crash is out of play.
  if (ContactTest() && !Exploding) Touchdown();

  // Debris and explosion; the flight restarts when the explosion ends.
  if (Exploding) {
    UpdateDebris();
    if (UpdateExplosion()) StartFlight();
  }
  ReplayTickEnd();
}

void SetLevelConclusion(void (*conclude)()) { g_concludeLevel = conclude; }

void FlightLeave(int32_t to) {
  // Anywhere but the pause menu, the flight is over: its recording is kept.
  if (to != modePause) ReplayFlightEnded(endLeft);
  // The end of the game (the last level done): the flight's images go, the menus count anew.
  if (to == modeMainMenu) {
    ReleaseFlightAssets();
    DisarmMenu();
  }
}

void DumpFlight(JsonOut& out) {
  DumpCraft(out);
  Fields{out}("FlightState", FlightState)("Exploding", Exploding)("CameraX", CameraX)(
      "CameraY", CameraY)("ZoomActive", ZoomActive)("FuelColor", FuelColor)("HeatColor",
                                                                             HeatColor)(
      "SpeedColor", SpeedColor)("Attempts", Attempts)("FlightEarnings", FlightEarnings)(
      "QuickGame", QuickGame)("RandomLevelSaved", RandomLevelSaved)("GravityAccel",
                                                                    GravityAccel)(
      "WindAccel", WindAccel)("CoolerEmitCount", CoolerEmitCount);
}

void ResetFlight() {
  std::memset(SkyShade, 0, sizeof SkyShade);
  SunVisible = false;
  ArrowFrame = 0;
  g_f2Failed = false;
}
