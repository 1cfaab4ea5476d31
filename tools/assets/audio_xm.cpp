// Extended Module (XM) writer: header, packed patterns, instruments with delta-coded 16-bit samples.
#include "assets/audio_xm.h"

#include <algorithm>
#include <cstring>

namespace xm {

namespace {

// Little-endian byte buffer. PatchU16 lets a length that was written as zero be overwritten once
// the data after it has been counted.
struct Out {
  std::vector<uint8_t> bytes;
  void U8(uint8_t v) { bytes.push_back(v); }
  void U16(uint16_t v) {
    U8(uint8_t(v));
    U8(uint8_t(v >> 8));
  }
  void U32(uint32_t v) {
    U16(uint16_t(v));
    U16(uint16_t(v >> 16));
  }
  // Fixed-width text, padded with zeros.
  void Text(const std::string& s, std::size_t width) {
    // Strings longer than width are cut, so names stay within their fixed fields.
    for (std::size_t i = 0; i < width; ++i) U8(i < s.size() ? uint8_t(s[i]) : 0);
  }
  void Zeros(std::size_t n) { bytes.insert(bytes.end(), n, 0); }
  std::size_t Size() const { return bytes.size(); }
  void PatchU16(std::size_t at, uint16_t v) {
    bytes[at] = uint8_t(v);
    bytes[at + 1] = uint8_t(v >> 8);
  }
};

// Always emits 12 points of two 16-bit values each (48 bytes). Slots past the envelope's points
// are zero, which is how an empty panning envelope is written.
void WriteEnvelope(Out& o, const Envelope& e) {
  for (std::size_t i = 0; i < 12; ++i) {
    if (i < e.points.size()) {
      o.U16(e.points[i].first);
      o.U16(e.points[i].second);
    } else {
      o.U32(0);
    }
  }
}

// Flag bits: 1 turns the envelope on, 2 adds sustain, 4 adds a loop. No points gives 0, so the
// player ignores the envelope.
uint8_t EnvelopeType(const Envelope& e) {
  if (e.points.empty()) return 0;
  uint8_t t = 1;
  if (e.sustain >= 0) t |= 2;
  if (e.loopStart >= 0 && e.loopEnd >= e.loopStart) t |= 4;
  return t;
}

}  // namespace

// Returns 1 + octave × 12 + semitone. "C-4" gives 49 and "A-2" gives 1 + 24 + 9 = 34. Any
// malformed name or octave 8 or above gives 0, which the pattern packer treats as no note.
uint8_t Note(const char* name) {
  static const char* const kNames = "C-C#D-D#E-F-F#G-G#A-A#B-";
  if (!name || std::strlen(name) != 3 || name[2] < '0' || name[2] > '7') return 0;
  for (int i = 0; i < 12; ++i) {
    if (name[0] == kNames[2 * i] && name[1] == kNames[2 * i + 1]) {
      return uint8_t(1 + (name[2] - '0') * 12 + i);
    }
  }
  return 0;
}

// Any failed check returns an empty vector, even if it comes after bytes are written, so callers
// must test for empty.
std::vector<uint8_t> Write(const Module& m) {
  if (m.channels < 2 || m.channels > 32 || m.channels % 2 || m.orders.empty() ||
      m.orders.size() > 256 || m.patterns.empty() || m.patterns.size() > 256 ||
      m.instruments.size() > 128) {
    return {};
  }
  // Every order must name an existing pattern.
  for (uint8_t ord : m.orders) {
    if (ord >= m.patterns.size()) return {};
  }
  Out o;
  o.Text("Extended Module: ", 17);
  o.Text(m.name, 20);
  o.U8(0x1A);
  o.Text("kestor-assets", 20);
  o.U16(0x0104);
  // 276 is the 20 bytes of fields from here through bpm, plus the 256-byte order table.
  o.U32(276);  // header size, counted from this field
  o.U16(uint16_t(m.orders.size()));
  o.U16(uint16_t(m.restart));
  o.U16(uint16_t(m.channels));
  o.U16(uint16_t(m.patterns.size()));
  o.U16(uint16_t(m.instruments.size()));
  o.U16(1);  // linear frequency table
  o.U16(uint16_t(m.speed));
  o.U16(uint16_t(m.bpm));
  for (int i = 0; i < 256; ++i) o.U8(i < int(m.orders.size()) ? m.orders[i] : 0);

  // Each pattern header is a length of 9, packing type 0, the row count, and a packed size that is
  // patched in after the cells.
  for (const Pattern& p : m.patterns) {
    if (p.channels != m.channels || p.rows < 1 || p.rows > 256) return {};
    o.U32(9);
    o.U8(0);
    o.U16(uint16_t(p.rows));
    std::size_t sizeAt = o.Size();
    o.U16(0);
    std::size_t start = o.Size();
    // Cells are written in the order the pattern stores them. An empty cell costs one byte (0x80
    // alone).
    for (const Cell& c : p.cells) {
      // Packed cell: a flag byte names the fields that follow.
      uint8_t flags = 0x80;
      if (c.note) flags |= 1;
      if (c.instrument) flags |= 2;
      if (c.volume) flags |= 4;
      if (c.effect) flags |= 8;
      if (c.param) flags |= 16;
      o.U8(flags);
      if (c.note) o.U8(c.note);
      if (c.instrument) o.U8(c.instrument);
      if (c.volume) o.U8(c.volume);
      if (c.effect) o.U8(c.effect);
      if (c.param) o.U8(c.param);
    }
    std::size_t packed = o.Size() - start;
    if (packed > 0xFFFF) return {};
    o.PatchU16(sizeAt, uint16_t(packed));
  }

  // The header is 263 bytes with a sample and 29 bytes without one.
  for (const Instrument& in : m.instruments) {
    const bool hasSample = !in.data.empty();
    const std::size_t headerStart = o.Size();
    o.U32(hasSample ? 263 : 29);
    o.Text(in.name, 22);
    o.U8(0);
    o.U16(hasSample ? 1 : 0);
    if (!hasSample) continue;
    if (in.volumeEnvelope.points.size() > 12) return {};
    o.U32(40);      // sample header size
    // An all-zero 96-entry keymap points every note at the single sample.
    o.Zeros(96);    // every note plays sample 0
    WriteEnvelope(o, in.volumeEnvelope);
    WriteEnvelope(o, Envelope{});
    o.U8(uint8_t(in.volumeEnvelope.points.size()));
    o.U8(0);
    o.U8(uint8_t(std::max(0, in.volumeEnvelope.sustain)));
    o.U8(uint8_t(std::max(0, in.volumeEnvelope.loopStart)));
    o.U8(uint8_t(std::max(0, in.volumeEnvelope.loopEnd)));
    o.U8(0);
    o.U8(0);
    o.U8(0);
    o.U8(EnvelopeType(in.volumeEnvelope));
    o.U8(0);
    o.U8(in.vibratoType);
    o.U8(in.vibratoSweep);
    o.U8(in.vibratoDepth);
    o.U8(in.vibratoRate);
    o.U16(in.fadeout);
    o.U16(0);
    // Pads the header out to its declared 263 bytes.
    o.Zeros(263 - (o.Size() - headerStart));

    // Lengths are in bytes (two per frame). The loop is clamped into the data. The bass's 8192
    // frames with a loop at 6144 of 2048 frames become 16384, 12288 and 4096.
    const uint32_t frames = uint32_t(in.data.size());
    const uint32_t loopStart = std::min(in.loopStart, frames);
    const uint32_t loopLength = std::min(in.loopLength, frames - loopStart);
    o.U32(frames * 2);
    o.U32(loopLength ? loopStart * 2 : 0);
    o.U32(loopLength * 2);
    o.U8(std::min<uint8_t>(in.volume, 64));
    o.U8(uint8_t(in.finetune));
    o.U8(uint8_t((loopLength ? 1 : 0) | 0x10));  // forward loop, 16-bit
    o.U8(in.panning);
    o.U8(uint8_t(in.relativeNote));
    o.U8(0);
    o.Text(in.name, 22);
    // Sample data: each value stored as the difference to the one before.
    int16_t prev = 0;
    // Subtraction wraps in 16 bits, so 100 followed by 90 stores 100, then −10.
    for (int16_t v : in.data) {
      o.U16(uint16_t(int16_t(v - prev)));
      prev = v;
    }
  }
  return o.bytes;
}

}  // namespace xm
