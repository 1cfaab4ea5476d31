// Every flight recorded as it is flown: the recording's stream, the finished file and where it is kept.
#include "flight/replay_recorder.h"

#include <cstring>

#include "flight/replay_file.h"
#include "flight/snapshot.h"
#include "flight/values.h"
#include "platform/files.h"
#include "platform/ioerror.h"
#include "shell/fields.h"
#include "shell/shell.h"

#ifndef KT_VERSION
#define KT_VERSION "0"
#endif

namespace {

// Hashes are recorded after every this many ticks.
constexpr uint32_t kHashEvery = 100;

// The recording of the flight now flown.
struct TRecorder {
  bool Pending;    // a flight has started; its first tick begins the recording
  bool Active;
  bool Suspended;  // the flight was left for the pause menu
  uint32_t Tick;   // ticks recorded
  uint8_t Bits;    // the keys as last recorded
  uint8_t Kind;
  TShortString<10> Name;
};

// What the program sets.
struct TReplaySettings {
  bool KeepFiles;
  bool KeepFailed;  // keeping failed once: said once, not after every flight
  bool RecordingOff;
  std::string Pilot;
};

TRecorder Rec;
TReplaySettings Settings;
uint8_t (*g_kindReader)() = nullptr;

// Room for the recording and the last finished file; none of it is allocated while flying.
uint8_t g_stream[kReplayStreamCapacity];
uint8_t g_startWorld[32768];
uint8_t g_file[kReplayFileCapacity];
std::size_t g_fileSize;
TFlightWorld g_world;
ReplayStreamWriter g_writer(g_stream, sizeof g_stream);

uint8_t KindNow() {
  if (g_kindReader) return g_kindReader();
  return QuickGame ? replayQuickGame : replayCampaign;
}

void KeepLastFile() {
  if (!Settings.KeepFiles || g_fileSize == 0) return;
  try {
    MakeWritableFolder(ReplayFolder());
    WriteRecords(ReplayFolder() / "last.krp", g_fileSize, g_file, 1);
  } catch (const IOError& e) {
    if (!Settings.KeepFailed) ShowErrorBox(std::string("The replay cannot be kept.\n") + e.what());
    Settings.KeepFailed = true;
  }
}

// Closes the stream with its end record and makes the file.
void Finish(uint8_t reason, uint64_t hash) {
  g_writer.End(Rec.Tick, reason, hash);
  TReplayHeader h{};
  h.Version = kReplayVersion;
  std::strncpy(h.ProgramVersion, KT_VERSION, sizeof h.ProgramVersion);
  h.Kind = Rec.Kind;
  h.EndReason = reason;
  h.PlayerName = Rec.Name;
  h.Score = 0;
  h.Ticks = Rec.Tick;
  h.WorldBytes = static_cast<uint32_t>(FlightWorldBytes());
  h.StreamBytes = static_cast<uint32_t>(g_writer.Used());
  g_fileSize = MakeReplayFile(h, g_startWorld, g_stream, g_file, sizeof g_file);
  Rec.Active = false;
  Rec.Suspended = false;
  KeepLastFile();
}

// The room ran out: the recording stops here and says so; the flight goes on.
void Overflow() { Finish(endFull, 0); }

}  // namespace

void RecorderFlightStarted() {
  if (Rec.Active) Finish(endRestarted, FlightWorldHash());
  Rec.Pending = !Settings.RecordingOff;
}

void RecorderTickBegin() {
  if (Rec.Pending) {
    Rec = TRecorder{};
    Rec.Active = true;
    Rec.Kind = KindNow();
    if (Settings.Pilot.empty())
      Rec.Name = Options.PlayerName;
    else
      Rec.Name.Set(Settings.Pilot);
    TakeFlightWorld(g_world);
    WriteFlightWorld(g_world, g_startWorld);
    g_writer.Clear();
    return;
  }
  if (Rec.Active && Rec.Suspended) {
    Rec.Suspended = false;
    TakeFlightWorld(g_world);
    static uint8_t bytes[32768];
    WriteFlightWorld(g_world, bytes);
    if (!g_writer.Resync(Rec.Tick, bytes, FlightWorldBytes())) Overflow();
  }
}

void RecorderKeys(uint8_t live) {
  if (Rec.Active && !Rec.Suspended && live != Rec.Bits) {
    Rec.Bits = live;
    if (!g_writer.Keys(Rec.Tick, live)) Overflow();
  }
}

void RecorderLeaving(uint8_t phase) {
  if (!Rec.Active || Rec.Suspended) return;
  Rec.Suspended = true;
  if (!g_writer.Leave(Rec.Tick, phase, FlightWorldHash())) Overflow();
}

void RecorderTickEnd() {
  if (!Rec.Active) return;
  Rec.Tick += 1;
  if (!Rec.Suspended && Rec.Tick % kHashEvery == 0 && !g_writer.Hash(Rec.Tick, FlightWorldHash()))
    Overflow();
}

void RecorderFlightEnded(uint8_t reason) {
  if (Rec.Active) Finish(reason, 0);
}

bool RecorderActive() { return Rec.Active; }

void SetReplayKindReader(uint8_t (*reader)()) { g_kindReader = reader; }
void KeepReplayFiles(bool keep) { Settings.KeepFiles = keep; }
bool ReplayFilesKept() { return Settings.KeepFiles; }
void SetReplayPilot(const std::string& name) { Settings.Pilot = name; }
std::string ReplayPilotName() {
  return Settings.Pilot.empty() ? Options.PlayerName.Str() : Settings.Pilot;
}
void SetReplayRecordingOn(bool on) { Settings.RecordingOff = !on; }

uint8_t* LastReplay(std::size_t& size) {
  size = g_fileSize;
  return g_fileSize ? g_file : nullptr;
}

std::filesystem::path ReplayFolder() { return InProgramFolder("replays"); }

void ResetReplayRecorder() {
  Rec = TRecorder{};
  g_fileSize = 0;
  g_writer.Clear();
  Settings = TReplaySettings{};
}

void DumpReplayRecorder(JsonOut& out) {
  Fields{out}("ReplayRecording", Rec.Active)("ReplayTick", Rec.Tick);
}
