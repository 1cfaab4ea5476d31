// Fuzz target: a replay file from arbitrary bytes, checked, then played through the flight and drawn.
//
// Input: one flags byte, then the file. Bit 0 makes the header's sizes agree with the file's
// length, bit 1 sets the checksum right, so that mutations reach the checks behind them and the
// playback itself; bit 2 draws the last tick's frame. The checks of the whole file come first,
// then only the first kMaxTicks ticks are played: enough to pass a recorded hash, short enough
// for the fuzzer to try many files.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/startup.h"
#include "flight/assets.h"
#include "flight/flight.h"
#include "flight/render.h"
#include "flight/replay.h"
#include "flight/replay_file.h"
#include "flight/snapshot.h"
#include "flight/start.h"
#include "platform/files.h"
#include "platform/host_headless.h"
#include "platform/input.h"
#include "shell/frameloop.h"
#include "shell/shell.h"
#include "../test_support.h"

namespace {

HeadlessHost Headless;
bool Ready = false;
constexpr int kMaxTicks = 128;

void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static testsupport::TempFolder folder;
  testsupport::LinkData(folder.path());
  SetProgramFolder(folder.path());
  SetStartupSeed(true, 1);
  InputReset();
  Ready = FormCreate(Headless, {});
  if (Ready) {
    LoadFlightAssets();
    LoadLandscapeImage();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!Ready || size < 1) return 0;
  const uint8_t flags = data[0];
  std::vector<uint8_t> file(data + 1, data + size);
  const size_t fixed = kReplayHeaderBytes + FlightWorldBytes() + 8;
  if ((flags & 1) && file.size() >= fixed) {
    std::memcpy(file.data(), kReplayMagic, 4);
    file[4] = kReplayVersion;
    file[5] = 0;
    PutU32(file, 48, static_cast<uint32_t>(FlightWorldBytes()));
    PutU32(file, 52, static_cast<uint32_t>(file.size() - fixed));
  }
  if ((flags & 2) && file.size() >= kReplayHeaderBytes + 8) {
    const uint64_t sum = HashBytes(file.data(), file.size() - 8);
    std::memcpy(file.data() + file.size() - 8, &sum, 8);
  }
  std::string why;
  if (!LoadReplayBytes(file.data(), file.size(), why)) return 0;

  // What the replay screen does with it: the world in place, the ticks played, and one drawn.
  // The ground's image is the first one's whatever the level names: loading it for each file
  // would take longer than the ticks.
  StartPlayback();
  for (int t = 0; t < kMaxTicks && PlaybackBeginTick(); ++t) FlightTick();
  if (flags & 4) {
    DrawFlightScene();
    Screen.EndScene();
  }
  StopPlayback();
  return 0;
}
