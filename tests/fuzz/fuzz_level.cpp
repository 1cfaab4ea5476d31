// Fuzz target: a map file and the options record from arbitrary bytes, flown with scripted keys.
//
// Input: 24 bytes of options, then up to one level record (a shorter file takes the I/O error
// path), then one byte of held keys per tick for at most kMaxTicks ticks (bits: Down, Left,
// Right, Space, F2, Up, Enter); bit 7 of the first of them draws the last tick's frame. Few
// ticks and one frame at most keep each input short, so that the fuzzer tries many levels: what
// a level can do wrong shows in its set-up and first moments.
#include <cstdint>
#include <cstring>
#include <fstream>

#include "level/level.h"
#include "flight/assets.h"
#include "flight/replay.h"
#include "flight/start.h"
#include "flight/values.h"
#include "platform/files.h"
#include "platform/host_headless.h"
#include "platform/input.h"
#include "platform/rng.h"
#include "app/startup.h"
#include "shell/helpers.h"
#include "shell/screens.h"
#include "shell/shell.h"
#include "../test_support.h"

namespace {

HeadlessHost Headless;
std::filesystem::path Root;
bool Ready = false;
constexpr size_t kMaxTicks = 48;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A program folder of its own, so that runs side by side do not share files; removed at exit.
  static testsupport::TempFolder folder;
  Root = folder.path();
  testsupport::LinkData(Root);
  SetProgramFolder(Root);
  SetStartupSeed(true, 1);
  InputReset();
  // Start-up once: loading every image for each input would leave little time for the flight.
  Ready = FormCreate(Headless, {});
  if (Ready) LoadFlightAssets();
  // Flights are recorded as ever, but not written out: the disk would take most of the time.
  KeepReplayFiles(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!Ready || ApplicationTerminated() || size < sizeof(TOptions)) return 0;
  std::memcpy(&Options, data, sizeof(TOptions));
  data += sizeof(TOptions);
  size -= sizeof(TOptions);
  const size_t levelBytes = size < sizeof(TLevel) ? size : sizeof(TLevel);
  {
    std::ofstream out(Root / "maps" / "fuzz.kmf", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(levelBytes));
  }
  data += levelBytes;
  size -= levelBytes;
  RandomSeed(7);
  InputReset();
  // The custom level start, but for its ground image and music, which the file only chooses
  // among: loading the image for each input would take most of the time.
  try {
    LoadCustomLevel("fuzz.kmf", 500.0f);
  } catch (const IOError&) {
    return 0;  // a short file: the error path, and the level in memory is left as it was
  }
  StartFlight();
  SwitchScreen(modeFlight);
  static constexpr int kKeys[7] = {208, 203, 205, 57, 60, 200, 28};
  const size_t ticks = size < kMaxTicks ? size : kMaxTicks;
  for (size_t i = 0; i < ticks && !ApplicationTerminated(); ++i) {
    for (int k = 0; k < 7; ++k) InputKeyEvent(kKeys[k], ((data[i] >> k) & 1) != 0);
    // As the frame loop runs a tick: an I/O error (F2's save) is shown and play goes on.
    try {
      DispatchProcess();
    } catch (const IOError& e) {
      ShowErrorBox(e.what());
    }
  }
  if (size > 0 && (data[0] & 0x80) != 0 && !ApplicationTerminated()) DispatchRender();
  return 0;
}
