// Every flight recorded as it is flown, and a recording played back through the flight's own tick.
#include "flight/replay.h"

#include <cstdio>
#include <cstring>
#include <string_view>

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

struct TPlayer {
  bool Playing;
  bool Finished;
  uint32_t Tick;
  uint8_t Bits;
  int64_t Mismatch;
  uint32_t Checks;
};

// What the program sets.
struct TReplaySettings {
  bool KeepFiles;
  bool KeepFailed;  // keeping failed once: said once, not after every flight
  bool RecordingOff;
  std::string Pilot;
};

TRecorder Rec;
TPlayer Play;
TReplaySettings Settings;
uint8_t (*g_kindReader)() = nullptr;

// Room for the recording, the last finished file and the file played; none of it is allocated
// while flying.
uint8_t g_stream[kReplayStreamCapacity];
uint8_t g_startWorld[32768];
uint8_t g_file[kReplayFileCapacity];
std::size_t g_fileSize;
uint8_t g_play[kReplayFileCapacity];
std::size_t g_playSize;
TReplayView g_view;
TFlightWorld g_world;
ReplayStreamWriter g_writer(g_stream, sizeof g_stream);
ReplayStreamReader g_reader;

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

bool Recording() { return Rec.Active && !Play.Playing; }

void Differs(uint32_t tick) {
  if (Play.Mismatch < 0) Play.Mismatch = tick;
}

void Check(uint64_t recorded, uint32_t tick) {
  if (FlightWorldHash() == recorded)
    Play.Checks += 1;
  else
    Differs(tick);
}

// An end record at the tick played now finishes the replay (a restart's end belongs to the
// flight start inside the next tick).
void FinishIfEnded() {
  TReplayRecord r;
  if (g_reader.Peek(r) && r.Kind == recEnd && r.Tick == Play.Tick && r.Byte != endRestarted)
    Play.Finished = true;
}

}  // namespace

void ReplayFlightStarted() {
  if (Play.Playing) {
    TReplayRecord r;
    if (!Play.Finished && g_reader.Peek(r) && r.Kind == recEnd && r.Tick == Play.Tick &&
        r.Byte == endRestarted) {
      Check(r.Hash, Play.Tick + 1);
      Play.Finished = true;
    }
    return;
  }
  if (Rec.Active) Finish(endRestarted, FlightWorldHash());
  Rec.Pending = !Settings.RecordingOff;
}

void ReplayTickBegin() {
  if (Play.Playing) return;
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

uint8_t ReplayKeys(uint8_t live) {
  if (Play.Playing) return Play.Bits;
  if (Recording() && !Rec.Suspended && live != Rec.Bits) {
    Rec.Bits = live;
    if (!g_writer.Keys(Rec.Tick, live)) Overflow();
  }
  return live;
}

void ReplayLeaving(uint8_t phase) {
  if (!Recording() || Rec.Suspended) return;
  Rec.Suspended = true;
  if (!g_writer.Leave(Rec.Tick, phase, FlightWorldHash())) Overflow();
}

void ReplayLeavePoint(uint8_t phase) {
  if (!Play.Playing || Play.Finished) return;
  TReplayRecord r;
  if (!g_reader.Peek(r) || r.Kind != recLeave || r.Tick != Play.Tick || r.Byte != phase) return;
  Check(r.Hash, Play.Tick + 1);
  g_reader.Take();
  FinishIfEnded();
}

void ReplayTickEnd() {
  if (Play.Playing) {
    if (Play.Finished) return;
    Play.Tick += 1;
    TReplayRecord r;
    while (g_reader.Peek(r) && r.Tick <= Play.Tick) {
      if (r.Tick < Play.Tick) {
        // A leave or a restart the playback passed without meeting: the flight went another
        // way. The records after it still follow, so the replay plays on to its end.
        Differs(r.Tick + 1);
        if (r.Kind == recEnd) {
          Play.Finished = true;
          return;
        }
      } else if (r.Kind == recHash) {
        Check(r.Hash, Play.Tick);
      } else {
        break;  // what opens the next tick
      }
      g_reader.Take();
    }
    FinishIfEnded();
    return;
  }
  if (!Rec.Active) return;
  Rec.Tick += 1;
  if (!Rec.Suspended && Rec.Tick % kHashEvery == 0 && !g_writer.Hash(Rec.Tick, FlightWorldHash()))
    Overflow();
}

void ReplayFlightEnded(uint8_t reason) {
  if (Recording()) Finish(reason, 0);
}

void SetReplayKindReader(uint8_t (*reader)()) { g_kindReader = reader; }
void KeepReplayFiles(bool keep) { Settings.KeepFiles = keep; }
bool ReplayFilesKept() { return Settings.KeepFiles; }
void SetReplayPilot(const std::string& name) { Settings.Pilot = name; }
std::string ReplayPilotName() {
  return Settings.Pilot.empty() ? Options.PlayerName.Str() : Settings.Pilot;
}
bool ReplayRecording() { return Recording(); }
void SetReplayRecordingOn(bool on) { Settings.RecordingOff = !on; }

uint8_t* LastReplay(std::size_t& size) {
  size = g_fileSize;
  return g_fileSize ? g_file : nullptr;
}

std::filesystem::path ReplayFolder() { return InProgramFolder("replays"); }

bool LoadReplayFile(const std::filesystem::path& path, std::string& why) {
  // Whatever was loaded before is gone once the buffer is read into.
  g_playSize = 0;
  std::size_t got = 0;
  try {
    // One byte more than a replay can have tells a file that is too large.
    got = ReadWholeFile(path, g_play, sizeof g_play);
  } catch (const IOError& e) {
    why = "The replay cannot be read: ";
    why += e.what();
    return false;
  }
  std::string reason = "is damaged: it is too large";
  if (got < sizeof g_play && OpenReplayBytes(g_play, got, g_view, reason)) {
    g_playSize = got;
    return true;
  }
  why = "The replay \"";
  why += path.filename().string();
  why += "\" ";
  why += reason;
  return false;
}

bool LoadReplayBytes(const uint8_t* data, std::size_t size, std::string& why) {
  std::string reason = "is damaged: it is too large";
  if (size < sizeof g_play) {
    // No bytes may come as no pointer at all (an empty buffer's).
    if (size > 0) std::memmove(g_play, data, size);
    g_playSize = size;
    if (OpenReplayBytes(g_play, g_playSize, g_view, reason)) return true;
  }
  g_playSize = 0;
  why = "The replay ";
  why += reason;
  return false;
}

const TReplayHeader& LoadedReplay() { return g_view.Header; }

void StartPlayback() {
  Play = TPlayer{};
  Play.Mismatch = -1;
  if (g_playSize == 0) return;
  std::string why;
  if (!ReadFlightWorld(g_view.World, g_world, why)) return;  // checked when loaded
  PutFlightWorld(g_world);
  g_reader.Start(g_view.Stream, g_view.Header.StreamBytes, g_view.Header.WorldBytes);
  Play.Playing = true;
}

void StopPlayback() { Play.Playing = false; }
bool ReplayPlaying() { return Play.Playing; }

bool PlaybackBeginTick() {
  if (!Play.Playing || Play.Finished) return false;
  TReplayRecord r;
  while (g_reader.Peek(r) && r.Tick == Play.Tick) {
    if (r.Kind == recResync) {
      std::string why;
      if (ReadFlightWorld(r.Payload, g_world, why)) PutFlightWorld(g_world);
    } else if (r.Kind == recKeys) {
      Play.Bits = r.Byte;
    } else if (r.Kind == recEnd && r.Byte != endRestarted) {
      Play.Finished = true;
      return false;
    } else {
      break;  // a leave or a hash, later in the tick
    }
    g_reader.Take();
  }
  return true;
}

bool PlaybackFinished() { return Play.Finished; }
uint32_t PlaybackTick() { return Play.Tick; }
int64_t ReplayMismatchTick() { return Play.Mismatch; }
uint32_t ReplayChecksPassed() { return Play.Checks; }

void ResetReplay() {
  Rec = TRecorder{};
  Play = TPlayer{};
  Play.Mismatch = -1;
  g_fileSize = 0;
  g_playSize = 0;
  g_writer.Clear();
  Settings = TReplaySettings{};
}

void DumpReplay(JsonOut& out) {
  Fields{out}("ReplayRecording", Rec.Active)("ReplayTick", Rec.Tick)("ReplayPlaying",
                                                                      Play.Playing)(
      "PlaybackTick", Play.Tick)("PlaybackFinished", Play.Finished)("ReplayMismatchTick",
                                                                     Play.Mismatch)(
      "ReplayChecks", Play.Checks);
}
