// A recording played back through the flight's own tick, its world checked against the recorded hashes.
#include "flight/replay_player.h"

#include <cstring>

#include "flight/snapshot.h"
#include "platform/files.h"
#include "platform/ioerror.h"
#include "shell/fields.h"

namespace {

struct TPlayer {
  bool Playing;
  bool Finished;
  uint32_t Tick;
  uint8_t Bits;
  int64_t Mismatch;
  uint32_t Checks;
};

TPlayer Play;

// Room for the file played; none of it is allocated while flying.
uint8_t g_play[kReplayFileCapacity];
std::size_t g_playSize;
TReplayView g_view;
TFlightWorld g_world;
ReplayStreamReader g_reader;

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

void PlayerFlightStarted() {
  TReplayRecord r;
  if (!Play.Finished && g_reader.Peek(r) && r.Kind == recEnd && r.Tick == Play.Tick &&
      r.Byte == endRestarted) {
    Check(r.Hash, Play.Tick + 1);
    Play.Finished = true;
  }
}

uint8_t PlayerKeys() { return Play.Bits; }

void PlayerLeavePoint(uint8_t phase) {
  if (Play.Finished) return;
  TReplayRecord r;
  if (!g_reader.Peek(r) || r.Kind != recLeave || r.Tick != Play.Tick || r.Byte != phase) return;
  Check(r.Hash, Play.Tick + 1);
  g_reader.Take();
  FinishIfEnded();
}

void PlayerTickEnd() {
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
}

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

void ResetReplayPlayer() {
  Play = TPlayer{};
  Play.Mismatch = -1;
  g_playSize = 0;
}

void DumpReplayPlayer(JsonOut& out) {
  Fields{out}("ReplayPlaying", Play.Playing)("PlaybackTick", Play.Tick)(
      "PlaybackFinished", Play.Finished)("ReplayMismatchTick", Play.Mismatch)(
      "ReplayChecks", Play.Checks);
}
