// The replay file: its header, the start world, the stream of records and the checksum; made whole and checked whole.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "flight/keys.h"
#include "platform/shortstring.h"

constexpr char kReplayMagic[4] = {'K', 'T', 'R', 'P'};
constexpr uint16_t kReplayVersion = 1;
constexpr std::size_t kReplayHeaderBytes = 64;
// The stream of one recording: an hour of flight with a key change on every tick takes about a
// quarter of it.
constexpr std::size_t kReplayStreamCapacity = 4u << 20;
// A file larger than header, start world, a full stream and the checksum is no replay.
constexpr std::size_t kReplayFileCapacity = kReplayHeaderBytes + 32768 + kReplayStreamCapacity + 8;

// What was flown (Kind).
enum : uint8_t { replayQuickGame = 0, replayCampaign = 1, replayCustom = 2 };
// How the recording ended (EndReason).
enum : uint8_t {
  endConcluded = 0,  // MISSION COMPLETE, and a key went on
  endLeft = 1,       // the flight was left from the pause menu
  endRestarted = 2,  // crashed: the flight started again
  endFull = 3,       // the recording's room ran out; the flight went on unrecorded
  endProgram = 4,    // the program ended during the flight
};
// Records of the stream; each starts with its kind and the ticks since the record before.
enum : uint8_t {
  recKeys = 1,    // the flight keys held from this tick on: one byte of key bits (flight/keys.h)
  recHash = 2,    // the world's hash after this many ticks
  recLeave = 3,   // the flight was left during this tick: phase byte, the world's hash then
  recResync = 4,  // the world as the flight came back (after the pause menu)
  recEnd = 5,     // the end: reason byte, and for endRestarted the world's hash then
};
// Where in its tick the flight was left (the phase of recLeave).
enum : uint8_t { leavePause = 0, leaveConclude = 1 };

struct TReplayHeader {
  uint16_t Version;
  char ProgramVersion[16];  // zero-padded
  uint8_t Kind;
  uint8_t EndReason;
  TShortString<10> PlayerName;
  int32_t Score;   // the highscore of the table row the replay belongs to; 0 otherwise
  uint32_t Ticks;  // flight ticks recorded
  uint32_t WorldBytes;
  uint32_t StreamBytes;
};

struct TReplayRecord {
  uint8_t Kind;
  uint32_t Tick;  // absolute: ticks since the start
  uint8_t Byte;   // key bits, leave phase or end reason
  uint64_t Hash;  // recHash, recLeave, and recEnd after a restart
  const uint8_t* Payload;  // the bytes after the tick step: for recResync the world's
};

// Writes header, start world, stream and checksum into Out; the file's size, 0 when it does not
// fit into Capacity.
std::size_t MakeReplayFile(const TReplayHeader& header, const uint8_t* world,
                           const uint8_t* stream, uint8_t* out, std::size_t capacity);
// Gives a made file a player's name and score (a highscore row's), checksum included.
void LabelReplayFile(uint8_t* file, std::size_t size, const std::string& name, int32_t score);

// A file checked whole: header, checksum, every record of the stream and every world in it.
struct TReplayView {
  TReplayHeader Header;
  const uint8_t* World;  // the start world's bytes
  const uint8_t* Stream;
};
// False with a sentence for the player in Why when the bytes are not a replay this program plays.
bool OpenReplayBytes(const uint8_t* data, std::size_t size, TReplayView& view, std::string& why);

// Appends records to a stream; false when the record does not fit (nothing is written then).
// Room for the end record is always kept.
class ReplayStreamWriter {
 public:
  ReplayStreamWriter(uint8_t* buffer, std::size_t capacity) : buf_(buffer), cap_(capacity) {}
  void Clear() {
    used_ = 0;
    lastTick_ = 0;
  }
  bool Keys(uint32_t tick, uint8_t bits);
  bool Hash(uint32_t tick, uint64_t hash);
  bool Leave(uint32_t tick, uint8_t phase, uint64_t hash);
  bool Resync(uint32_t tick, const uint8_t* world, std::size_t worldBytes);
  void End(uint32_t tick, uint8_t reason, uint64_t hash);
  std::size_t Used() const { return used_; }

 private:
  bool Begin(uint8_t kind, uint32_t tick, std::size_t payload, bool reserved);
  void Put(const void* data, std::size_t n);
  uint8_t* buf_;
  std::size_t cap_;
  std::size_t used_ = 0;
  uint32_t lastTick_ = 0;
};

// Reads the records of a stream checked by OpenReplayBytes.
class ReplayStreamReader {
 public:
  void Start(const uint8_t* stream, std::size_t size, std::size_t worldBytes) {
    p_ = stream, size_ = size, worldBytes_ = worldBytes, pos_ = 0, tick_ = 0;
  }
  // The next record without taking it; false at the stream's end.
  bool Peek(TReplayRecord& r) const;
  void Take();

 private:
  const uint8_t* p_ = nullptr;
  std::size_t size_ = 0, worldBytes_ = 0, pos_ = 0;
  uint32_t tick_ = 0;
};
