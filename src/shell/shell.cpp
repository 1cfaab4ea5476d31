// Program-wide shell state: options, surface, fonts, sounds, error boxes and the end of the program.
#include "shell/shell.h"

#include <cstring>
#include <string>

#include "platform/files.h"
#include "platform/host.h"
#include "platform/trace.h"
#include "shell/fields.h"

TOptions Options;
bool FrameCounter;
bool FullScreenSwitch;
uint8_t CampaignLevelCount;

Canvas Screen;
Font StandardFont, MenuFont, RoinkFont, BeginFont;

SoundHandle MusicBack, MusicIntro;
SoundHandle SndMouseOver, SndEg, SndFuelAlert, SndHeatAlert, SndProp, SndCooler;

Host* TheHost;

namespace {
bool g_terminated;
bool g_failed;
}

// Returns false and leaves Options as it was when the file is missing. Otherwise the record is
// read into a copy and then assigned to Options whole.
bool ReadOptionsFile() {
  const auto path = InProgramFolder("options.sav");
  if (!FileExists(path)) return false;
  TOptions stored;
  ReadRecord(path, sizeof(TOptions), 0, &stored);
  Options = stored;
  return true;
}

// Writes Options as one raw record of sizeof(TOptions) bytes, the same layout ReadOptionsFile
// reads.
void WriteOptionsFile() { WriteRecords(InProgramFolder("options.sav"), sizeof(TOptions), &Options, 1); }

void LoopFlightMusic() {
  if ((ChannelGetPosition(MusicBack) & 0xFF) == 10) ChannelSetPosition(MusicBack, 0);
}

void LoopEngineSound() {
  // Past kLoopEnd, the position folds back into kLoopStart..kLoopEnd - 1 and keeps the overshoot:
  // position 70300 becomes 5000 + 300 = 5300.
  constexpr uint64_t kLoopStart = 5000, kLoopEnd = 70000;
  const uint64_t pos = ChannelGetPosition(SndProp);
  if (pos > kLoopEnd) ChannelSetPosition(SndProp, kLoopStart + (pos - kLoopEnd) % (kLoopEnd - kLoopStart));
}

// With askFirst, only channels reported active are stopped; otherwise all four are stopped
// unasked.
void StopFlightSounds(bool askFirst) {
  for (SoundHandle h : {SndProp, SndFuelAlert, SndHeatAlert, SndCooler}) {
    if (!askFirst || ChannelIsActive(h)) SampleStop(h);
  }
}

void SoundError(const std::string& msg) {
  // The message is followed by the sound layer's error code on a new line.
  ShowErrorBox(msg + "\r\n" + "(error code: " + std::to_string(SoundErrorCode()) + ")");
}

void PlayBackgroundMusic() {
  // With no sound output there is nothing to play and no error is shown.
  if (SoundHasOutput() && !MusicPlay(MusicBack)) SoundError("Can't play music");
}

// The error always reaches the trace; a box appears only when a host is set, so a run without one
// still records it.
void ShowErrorBox(const std::string& text) {
  TraceEvent("error " + text);
  if (TheHost) TheHost->ShowError("Error", text);
}

void FinalizeDevice() {
  if (TheHost) TheHost->CloseDisplay();
}

void TerminateApplication() { g_terminated = true; }
bool ApplicationTerminated() { return g_terminated; }

// The display is closed first; then both flags are set, so ProgramPass stops running ticks and
// ApplicationFailed reports the failure.
void FailAndTerminate() {
  FinalizeDevice();
  TerminateApplication();
  g_failed = true;
}

bool ApplicationFailed() { return g_failed; }

// Options is zeroed byte by byte, and both end flags are cleared so the program can run again. The
// surface gets filtering on and a clip rectangle covering the whole canvas.
void ResetShell() {
  std::memset(&Options, 0, sizeof Options);
  FrameCounter = false;
  FullScreenSwitch = false;
  CampaignLevelCount = 0;
  g_terminated = false;
  g_failed = false;
  Screen.SetFiltering(true);
  Screen.SetClipRect(0, 0, Canvas::Width, Canvas::Height);
}

// Only these option fields go into the dump, nested under "Options".
void DumpOptionsRecord(JsonOut& out) {
  Fields{out}.Object("Options", [](Fields& f) {
    f("Particles", Options.Particles)("FogQuality", Options.FogQuality)(
        "MenuQuality", Options.MenuQuality)("Ground", Options.Ground)("Zoom", Options.Zoom)(
        "PlayerName", Options.PlayerName)("FogFormat", Options.FogFormat)("MenuFormat",
                                                                          Options.MenuFormat);
  });
}
