// The replay file: its header, the start world, the stream of records and the checksum; made whole and checked whole.
#include "flight/replay_file.h"

#include <cstring>

#include "flight/snapshot.h"

namespace {

// Header offsets.
constexpr std::size_t kOffVersion = 4, kOffHeaderBytes = 6, kOffProgram = 8, kOffKind = 24,
                      kOffEnd = 25, kOffName = 26, kOffScore = 40, kOffTicks = 44,
                      kOffWorld = 48, kOffStream = 52;
// The last eight bytes of every file: a hash of all the bytes before them, written by
// WriteChecksum and compared by OpenReplayBytes.
constexpr std::size_t kChecksumBytes = 8;
// The largest record besides a world: kind, a five-byte tick step, phase or reason, a hash.
constexpr std::size_t kMaxSmallRecord = 1 + 5 + 1 + 8;

// Store and Load copy through memcpy, so the header offsets need no alignment; the bytes are in
// the host's byte order, and each reads back what the other wrote.
template <class T>
void Store(uint8_t* at, T v) {
  std::memcpy(at, &v, sizeof v);
}
template <class T>
T Load(const uint8_t* at) {
  T v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

// Size must be at least kChecksumBytes; it runs after every other byte is in place, since any
// later change to the file would no longer match the hash.
void WriteChecksum(uint8_t* file, std::size_t size) {
  Store<uint64_t>(file + size - kChecksumBytes, HashBytes(file, size - kChecksumBytes));
}

// One record at Pos of a stream whose ticks have reached Tick: false when it runs past the end
// or its step does not fit a tick count. Next is where the record after it begins.
bool ParseRecord(const uint8_t* p, std::size_t size, std::size_t pos, uint32_t tick,
                 std::size_t worldBytes, TReplayRecord& r, std::size_t& next) {
  if (pos >= size) return false;
  r = TReplayRecord{};
  r.Kind = p[pos++];
  uint64_t step = 0;
  // The tick step is seven bits per byte, low bits first, with the high bit set while more bytes
  // follow; a step of 300 is 0xAC 0x02, read back as 44 + (2 << 7). A sixth byte (shift 35) is
  // refused, so a step takes at most five bytes.
  for (int shift = 0;; shift += 7) {
    if (pos >= size || shift > 28) return false;
    const uint8_t b = p[pos++];
    step |= static_cast<uint64_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) break;
  }
  // The sum is taken in 64 bits, so a five-byte step that would carry the tick past a uint32_t is
  // refused rather than wrapped.
  if (tick + step > 0xFFFFFFFFull) return false;
  r.Tick = static_cast<uint32_t>(tick + step);
  auto need = [&](std::size_t n) { return size - pos >= n; };
  // Set before any payload is read, so for recResync it points at the world's bytes.
  r.Payload = p + pos;
  switch (r.Kind) {
    case recKeys:
      if (!need(1)) return false;
      r.Byte = p[pos++];
      break;
    case recHash:
      if (!need(8)) return false;
      r.Hash = Load<uint64_t>(p + pos);
      pos += 8;
      break;
    case recLeave:
      if (!need(9)) return false;
      r.Byte = p[pos];
      r.Hash = Load<uint64_t>(p + pos + 1);
      pos += 9;
      break;
    case recResync:
      // A resync carries no length of its own: its world is exactly the header's WorldBytes long.
      if (!need(worldBytes)) return false;
      pos += worldBytes;
      break;
    case recEnd:
      if (!need(1)) return false;
      r.Byte = p[pos++];
      // Only a restart's end carries a hash, the world as the next flight started; every other end
      // is two bytes after its step.
      if (r.Byte == endRestarted) {
        if (!need(8)) return false;
        r.Hash = Load<uint64_t>(p + pos);
        pos += 8;
      }
      break;
    default:
      return false;
  }
  next = pos;
  return true;
}

bool Fail(std::string& why, const char* text) {
  why = text;
  return false;
}

}  // namespace

std::size_t MakeReplayFile(const TReplayHeader& h, const uint8_t* world, const uint8_t* stream,
                           uint8_t* out, std::size_t capacity) {
  // The sum is taken in std::size_t, not in the 32 bits of the header's fields.
  const std::size_t size =
      kReplayHeaderBytes + std::size_t{h.WorldBytes} + h.StreamBytes + kChecksumBytes;
  if (size > capacity) return 0;
  // The whole header is zeroed first, so the bytes between and after its fields, and the name's
  // unused characters, are always zero and the checksum does not depend on leftover memory.
  std::memset(out, 0, kReplayHeaderBytes);
  std::memcpy(out, kReplayMagic, 4);
  Store<uint16_t>(out + kOffVersion, h.Version);
  Store<uint16_t>(out + kOffHeaderBytes, static_cast<uint16_t>(kReplayHeaderBytes));
  std::memcpy(out + kOffProgram, h.ProgramVersion, 16);
  out[kOffKind] = h.Kind;
  out[kOffEnd] = h.EndReason;
  // The name is stored as a length byte followed by at most ten characters; a longer name is cut
  // to ten.
  const uint8_t length = h.PlayerName.Length > 10 ? 10 : h.PlayerName.Length;
  out[kOffName] = length;
  std::memcpy(out + kOffName + 1, h.PlayerName.Chars, length);
  Store<int32_t>(out + kOffScore, h.Score);
  Store<uint32_t>(out + kOffTicks, h.Ticks);
  Store<uint32_t>(out + kOffWorld, h.WorldBytes);
  Store<uint32_t>(out + kOffStream, h.StreamBytes);
  std::memcpy(out + kReplayHeaderBytes, world, h.WorldBytes);
  std::memcpy(out + kReplayHeaderBytes + h.WorldBytes, stream, h.StreamBytes);
  WriteChecksum(out, size);
  return size;
}

// File must be one MakeReplayFile made, of this Size. All eleven name bytes are cleared first, so
// a shorter name leaves nothing of the one before it.
void LabelReplayFile(uint8_t* file, std::size_t size, const std::string& name, int32_t score) {
  const std::size_t length = name.size() > 10 ? 10 : name.size();
  std::memset(file + kOffName, 0, 11);
  file[kOffName] = static_cast<uint8_t>(length);
  std::memcpy(file + kOffName + 1, name.data(), length);
  Store<int32_t>(file + kOffScore, score);
  WriteChecksum(file, size);
}

bool OpenReplayBytes(const uint8_t* data, std::size_t size, TReplayView& view, std::string& why) {
  if (size < 4 || std::memcmp(data, kReplayMagic, 4) != 0)
    return Fail(why, "is not a replay file");
  // 72 bytes at least, so every header offset and the checksum can be read before any of them is
  // trusted.
  if (size < kReplayHeaderBytes + kChecksumBytes) return Fail(why, "is damaged: it is too short");
  TReplayHeader& h = view.Header;
  h.Version = Load<uint16_t>(data + kOffVersion);
  if (h.Version != kReplayVersion) {
    why = "is a replay of format version " + std::to_string(h.Version) +
          "; this program plays version " + std::to_string(kReplayVersion);
    return false;
  }
  if (Load<uint16_t>(data + kOffHeaderBytes) != kReplayHeaderBytes)
    return Fail(why, "is damaged: its header is not the right size");
  std::memcpy(h.ProgramVersion, data + kOffProgram, 16);
  h.Kind = data[kOffKind];
  h.EndReason = data[kOffEnd];
  h.PlayerName.Length = data[kOffName];
  std::memcpy(h.PlayerName.Chars, data + kOffName + 1, 10);
  h.Score = Load<int32_t>(data + kOffScore);
  h.Ticks = Load<uint32_t>(data + kOffTicks);
  h.WorldBytes = Load<uint32_t>(data + kOffWorld);
  h.StreamBytes = Load<uint32_t>(data + kOffStream);
  // The start world and every resync are exactly FlightWorldBytes long, so a file from a flight of
  // another size cannot be read at all.
  if (h.WorldBytes != FlightWorldBytes())
    return Fail(why, "was recorded by a program whose flight differs from this one's");
  // StreamBytes is capped first, so a file can never claim a stream larger than the recorder could
  // write.
  if (std::size_t{h.StreamBytes} > kReplayStreamCapacity ||
      size != kReplayHeaderBytes + std::size_t{h.WorldBytes} + h.StreamBytes + kChecksumBytes)
    return Fail(why, "is damaged: its length does not match its header");
  // The checksum is compared before the header's values are judged, so damage is told as damage
  // and not as strange values.
  if (Load<uint64_t>(data + size - kChecksumBytes) != HashBytes(data, size - kChecksumBytes))
    return Fail(why, "is damaged: its checksum does not match");
  if (h.Kind > replayCustom || h.EndReason > endProgram || h.PlayerName.Length > 10)
    return Fail(why, "is damaged: its header holds values no recording has");

  view.World = data + kReplayHeaderBytes;
  view.Stream = view.World + h.WorldBytes;
  // One world, kept from call to call, receives each world that is read only to learn whether it
  // reads.
  static TFlightWorld scratch;
  std::string worldWhy;
  if (!ReadFlightWorld(view.World, scratch, worldWhy))
    return Fail(why, "is damaged: its start holds values no flight has");

  // Every record, in order of its ticks, up to the one end record, which closes the stream.
  std::size_t pos = 0;
  uint32_t tick = 0;
  bool ended = false;
  while (pos < h.StreamBytes) {
    if (ended) return Fail(why, "is damaged: records follow its end");
    TReplayRecord r;
    std::size_t next;
    if (!ParseRecord(view.Stream, h.StreamBytes, pos, tick, h.WorldBytes, r, next))
      return Fail(why, "is damaged: a record of its flight cannot be read");
    if (r.Tick > h.Ticks) return Fail(why, "is damaged: a record lies past its last tick");
    // Each kind's byte is checked against its range; an end must carry the header's reason and
    // fall on its last tick, so a header saying endLeft with 500 ticks needs an end record of
    // endLeft at tick 500.
    const bool valid = (r.Kind == recKeys && r.Byte <= kKeyBitsAll) || r.Kind == recHash ||
                       (r.Kind == recLeave && r.Byte <= leaveConclude) ||
                       (r.Kind == recResync && ReadFlightWorld(r.Payload, scratch, worldWhy)) ||
                       (r.Kind == recEnd && r.Byte == h.EndReason && r.Tick == h.Ticks);
    if (!valid) return Fail(why, "is damaged: a record of its flight holds values no flight has");
    ended = r.Kind == recEnd;
    tick = r.Tick;
    pos = next;
  }
  if (!ended) return Fail(why, "is damaged: its end is missing");
  return true;
}

// A record needs its kind byte, up to five step bytes and its payload, and 15 bytes stay free for
// End. With 20 bytes left, a keys record needs 1 + 5 + 1 + 15 = 22 and is refused with nothing
// written.
bool ReplayStreamWriter::Begin(uint8_t kind, uint32_t tick, std::size_t payload, bool reserved) {
  // Room for an end record stays free unless this is that record.
  const std::size_t keep = reserved ? 0 : kMaxSmallRecord;
  if (cap_ - used_ < 1 + 5 + payload + keep) return false;
  buf_[used_++] = kind;
  // Unsigned: ticks must not go backwards, or the step wraps into a huge value.
  uint32_t step = tick - lastTick_;
  do {
    const uint8_t b = step & 0x7F;
    step >>= 7;
    buf_[used_++] = static_cast<uint8_t>(b | (step ? 0x80 : 0));
  } while (step);
  lastTick_ = tick;
  return true;
}

// No bounds check here: Begin has already made room for the whole payload.
void ReplayStreamWriter::Put(const void* data, std::size_t n) {
  std::memcpy(buf_ + used_, data, n);
  used_ += n;
}

bool ReplayStreamWriter::Keys(uint32_t tick, uint8_t bits) {
  if (!Begin(recKeys, tick, 1, false)) return false;
  Put(&bits, 1);
  return true;
}

bool ReplayStreamWriter::Hash(uint32_t tick, uint64_t hash) {
  if (!Begin(recHash, tick, 8, false)) return false;
  Put(&hash, 8);
  return true;
}

bool ReplayStreamWriter::Leave(uint32_t tick, uint8_t phase, uint64_t hash) {
  if (!Begin(recLeave, tick, 9, false)) return false;
  Put(&phase, 1);
  Put(&hash, 8);
  return true;
}

bool ReplayStreamWriter::Resync(uint32_t tick, const uint8_t* world, std::size_t worldBytes) {
  if (!Begin(recResync, tick, worldBytes, false)) return false;
  Put(world, worldBytes);
  return true;
}

void ReplayStreamWriter::End(uint32_t tick, uint8_t reason, uint64_t hash) {
  // Begin's result is not needed here: every other record leaves 15 bytes free, and the largest
  // end takes 1 + 5 + 9 = 15.
  Begin(recEnd, tick, reason == endRestarted ? 9 : 1, true);
  Put(&reason, 1);
  if (reason == endRestarted) Put(&hash, 8);
}

// Each call parses the record again from the reader's position; nothing moves.
bool ReplayStreamReader::Peek(TReplayRecord& r) const {
  std::size_t next;
  return ParseRecord(p_, size_, pos_, tick_, worldBytes_, r, next);
}

void ReplayStreamReader::Take() {
  TReplayRecord r;
  std::size_t next;
  // A record that does not parse leaves position and tick as they were, so Peek keeps answering
  // false at the stream's end.
  if (ParseRecord(p_, size_, pos_, tick_, worldBytes_, r, next)) {
    pos_ = next;
    tick_ = r.Tick;
  }
}
