// Fuzz target: a map file and the options record from arbitrary bytes, flown with scripted keys.
//
// Input: 24 bytes of options, then up to one level record (a shorter file takes the I/O error
// path), then one byte of held keys per eight ticks (bits: Down, Left, Right, Space, F2, Up, Enter).
#include <cstdint>
#include <cstring>
#include <fstream>

#include "level/level.h"
#include "flight/start.h"
#include "flight/values.h"
#include "platform/files.h"
#include "platform/host_headless.h"
#include "platform/input.h"
#include "platform/rng.h"
#include "app/startup.h"
#include "shell/frameloop.h"
#include "shell/helpers.h"
#include "shell/shell.h"
#include "../test_support.h"

namespace {

HeadlessHost Headless;
std::filesystem::path Root;
bool Ready = false;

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
  StartFrameTimer(Headless.now);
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
  try {
    StartCustomLevel("fuzz.kmf", 500.0f);
  } catch (const IOError&) {
    return 0;  // a short file: the error path, and the level in memory is left as it was
  }
  static constexpr int kKeys[7] = {208, 203, 205, 57, 60, 200, 28};
  const size_t steps = size > 64 ? 64 : size;
  for (size_t i = 0; i < (steps > 0 ? steps : 8); ++i) {
    const uint8_t held = steps > 0 ? data[i] : 1;
    for (int k = 0; k < 7; ++k) InputKeyEvent(kKeys[k], ((held >> k) & 1) != 0);
    Headless.now += 0.08;  // eight ticks after one render
    ProgramPass(Headless.now);
    if (ApplicationTerminated()) break;
  }
  return 0;
}
