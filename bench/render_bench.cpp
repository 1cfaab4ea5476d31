// Benchmark of the flight scene: the heaviest flight frame, and its layers measured apart.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "bench_stats.h"
#include "campaign/campaign.h"
#include "flight/assets.h"
#include "flight/hud.h"
#include "flight/render.h"
#include "flight/roinks.h"
#include "flight/craft.h"
#include "flight/flight.h"
#include "flight/camera.h"
#include "flight/ground.h"
#include "flight/landing.h"
#include "flight/warnings.h"
#include "flight/particles.h"
#include "flight/particles_draw.h"
#include "level/level.h"
#include "flight/start.h"
#include "flight/values.h"
#include "level/view.h"
#include "platform/font.h"
#include "platform/images.h"
#include "app/program.h"
#include "shell/screens.h"
#include "shell/helpers.h"
#include "shell/shell.h"

namespace {

// True only when the file opens for reading, so an unreadable file counts as missing.
bool FileExists(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

// Loads the real artwork and fonts once; false when the data files have not been built.
bool LoadArtwork() {
  // Kept across calls, so the archive and fonts load at most once per process and a missing build
  // is detected once.
  static int state = 0;  // 0 not tried, 1 loaded, 2 missing
  if (state == 0) {
    const std::string dir = KT_DATA_DIR;
    if (!FileExists(dir + "/data.vtd") || !FileExists(dir + "/standard.Fnt") ||
        !FileExists(dir + "/menu2.Fnt")) {
      state = 2;
    } else {
      // Program state is cleared only on the first load. Later benchmarks rely on SetHeaviestFrame
      // to restore what they change.
      ResetProgramState();
      SetImageArchive(dir + "/data.vtd");
      LoadFlightAssets();
      LoadFont(StandardFont, dir + "/standard.Fnt", fmtARGB1555);
      LoadFont(MenuFont, dir + "/menu2.Fnt", fmtARGB1555);
      // Even with the files present, loading counts as missing when any of the three images the
      // frame needs is zero.
      state = LandscapeImage != 0 && NebulaImage != 0 && Craft.ImgDownfire != 0 ? 1 : 2;
    }
  }
  return state == 1;
}

// The heaviest frame of a flight: shaded textured hills, the fog layer, every particle alive
// around the craft, the sun in view with its flares, foot lights, guide lines, and the HUD
// with both warnings.
void SetHeaviestFrame() {
  // 100 ground points 32 pixels apart, with heights from 240 to 360 from the sine. Points are
  // filled up to kMaxPoints, so indexes past the count hold defined values too.
  CurrentLevel.PointCount = 100;
  for (int i = 0; i < kMaxPoints; ++i) {
    CurrentLevel.Points[i] = {32 * i, 300 + static_cast<int32_t>(60 * std::sin(i * 0.7))};
  }
  CurrentLevel.PlaceIndex[0] = 20;
  // The three points up to the place index are set flat at 320, giving level ground there.
  CurrentLevel.Points[18].Y = CurrentLevel.Points[19].Y = CurrentLevel.Points[20].Y = 320;
  CurrentLevel.Background = 1;
  CurrentLevel.FogColor = 0xFF80A0C0u;
  CurrentLevel.GroundColor = 0xFF6E6E70u;
  CurrentLevel.SunX = 420;
  CurrentLevel.SunY = 70;
  CurrentLevel.SunScale = 1.0f;
  SkyShade[0] = 20;
  SkyShade[1] = 30;
  SkyShade[2] = 60;
  SunVisible = true;
  Options.Ground = 4;
  Options.Particles = 10;
  ZoomActive = false;
  CameraX = 300;
  CameraY = -1;
  BackgroundX = 57;
  BackgroundY = -20;
  SunShiftX = 30;
  SunShiftY = 0;

  Craft.X = 560;
  Craft.Y = 180;
  Craft.Angle = 70;
  Craft.CraftScale = 256;
  Craft.LeftFootX = 545;
  Craft.LeftFootY = 195;
  Craft.RightFootX = 575;
  Craft.RightFootY = 195;
  Craft.Fuel = 420;
  Craft.Heat = 650;
  Craft.Speed = 1.3f;
  Craft.Altitude = 140;
  Craft.Shockcooler = 1;
  Craft.CoolerReady = 1;
  Craft.Placedetector = 1;
  Craft.NearestPlace = 0;
  FuelColor = kHudRed;
  HeatColor = kHudRed;
  SpeedColor = kHudRed;
  FlightState = 1;
  TickCount = 40;
  FrameCounter = true;
  LevelNumber = 3;
  Exploding = false;

  // Exhaust lies -20 to 19 across and 10 to 104.5 below the craft, with ages 0 to 15 and scale
  // growing by 16 per age from 256. Each side puff copies one, then moves 12 to 27 pixels right
  // for odd i or left for even i, with a smaller scale.
  for (int i = 0; i < 64; ++i) {
    TExhaustParticle& e = Exhaust[i];
    e = {};
    e.X = Craft.X + static_cast<float>((i * 7) % 40) - 20;
    e.Y = Craft.Y + 10 + static_cast<float>(i) * 1.5f;
    e.Alive = true;
    e.Age = static_cast<uint32_t>(i % 16);
    e.Scale = 256 + 16 * static_cast<int32_t>(e.Age);
    e.Angle = static_cast<uint8_t>(i * 37);
    TExhaustParticle& p = SidePuffs[i];
    p = e;
    p.X = Craft.X + static_cast<float>(i % 2 ? 12 + i % 16 : -12 - i % 16);
    p.Y = Craft.Y + static_cast<float>(i % 8) - 4;
    p.Scale = 64 + 8 * static_cast<int32_t>(p.Age);
  }
  // Cool cloud particles go right for odd i and left for even i, spreading further with the index.
  for (int i = 0; i < 32; ++i) {
    TCoolParticle& c = CoolCloud[i];
    c = {};
    c.X = Craft.X + static_cast<float>(i % 2 ? 7 + i : -7 - i);
    c.Y = Craft.Y + static_cast<float>(i) * 0.5f;
    c.Alive = true;
    c.Age = static_cast<uint8_t>(i % 16);
    c.Scale = 64 + 16 * c.Age;
    c.Angle = static_cast<uint8_t>(i * 11);
  }
}

// Called before every loop, so SetHeaviestFrame undoes whatever the previous benchmark changed.
bool Prepare(benchmark::State& state) {
  if (!LoadArtwork()) {
    state.SkipWithError("data.vtd or the fonts are not built in KT_DATA_DIR");
    return false;
  }
  SetHeaviestFrame();
  return true;
}

void BM_RenderFlightHeaviest(benchmark::State& state) {
  // On false the error is already set and the loop is never entered.
  if (!Prepare(state)) return;
  for (auto _ : state) {
    RenderFlight();
    benchmark::DoNotOptimize(Screen.Pixels()[0]);
  }
}

// The same frame with one part left out, to see what each part costs.
void BM_RenderFlightWithout(benchmark::State& state) {
  if (!Prepare(state)) return;
  // Each case removes one part; the range 0 to 3 registered below matches these cases.
  switch (state.range(0)) {
    case 0: state.SetLabel("no fog"); CurrentLevel.Background = 0; break;
    case 1: state.SetLabel("LINE ground"); Options.Ground = 1; break;
    case 2:
      state.SetLabel("no particles");
      for (TExhaustParticle& p : Exhaust) p.Alive = false;
      for (TExhaustParticle& p : SidePuffs) p.Alive = false;
      for (TCoolParticle& p : CoolCloud) p.Alive = false;
      break;
    // Moves the sun far to the left, out of view.
    case 3: state.SetLabel("no sun, no flares"); CurrentLevel.SunX = -1000; break;
    default: break;
  }
  for (auto _ : state) {
    RenderFlight();
    benchmark::DoNotOptimize(Screen.Pixels()[0]);
  }
}

void BM_Layer(benchmark::State& state) {
  if (!Prepare(state)) return;
  const int layer = static_cast<int>(state.range(0));
  // Indexed by the range, registered as 0 to 4 below; a larger range would read past the table.
  static const char* const kNames[] = {"Clear", "particles", "HUD", "fog", "ground"};
  state.SetLabel(kNames[layer]);
  for (auto _ : state) {
    switch (layer) {
      case 0: Screen.Clear(0xFF3C1E14u); break;
      case 1: DrawExhaust(); DrawPuffs(); DrawCool(); break;
      case 2: DrawHud(); break;
      case 3:
        // Five copies of the fog image at 1.5x, 192 apart, starting from the same 57 as
        // BackgroundX.
        for (int i = 0; i <= 4; ++i)
          Screen.DrawImageScaledColored(NebulaImage, 192 * i - 57 - 192, 212, 384,
                                        CurrentLevel.FogColor, 0, fxBlend);
        break;
      case 4:
        // 18 ground segments. xa = 32i - 300 uses the CameraX of 300, so i = 9 starts at -12 and i
        // = 26 ends at 564.
        for (int i = 9; i <= 26; ++i) {
          const int xa = 32 * i - 300, xb = xa + 32;
          const int ya = CurrentLevel.Points[i].Y + 1, yb = CurrentLevel.Points[i + 1].Y + 1;
          Screen.ShadedTextureQuad(LandscapeImage, xa, ya, xb, yb, xb, yb + 256, xa, ya + 256, 255,
                                   255, 0, 0, i % 8, fxOpaque);
          // Black fill from the bottom of the textured band down to row 384.
          Screen.FillQuad(xa, ya + 256, xa, 384, xb, 384, xb, yb + 256, 0xFF000000u, fxOpaque);
        }
        break;
    }
    benchmark::DoNotOptimize(Screen.Pixels()[0]);
  }
}

}  // namespace

BENCHMARK(BM_RenderFlightHeaviest)->Unit(benchmark::kMicrosecond)->Repetitions(9)
    ->ReportAggregatesOnly(true)->ComputeStatistics("min", Fastest);
// One run per removed part, without repetitions.
BENCHMARK(BM_RenderFlightWithout)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Layer)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// The benchmark programs share one binary: whichever file brings a main of its own wins.
__attribute__((weak)) int main(int argc, char** argv) {
  // This fallback uses the default reporter, so no canvas ratios are printed.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
