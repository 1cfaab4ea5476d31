// Fuzz target: a graphics archive, font, sample or music file from arbitrary bytes, then used.
//
// Input: one selector byte, then the file. Selector bits 0-1: 0 archive, 1 font, 2 sample (MP3),
// 3 music module. For an archive, bit 2 sets every checksum right first, so that mutations reach
// the checks behind them.
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/archive.h"
#include "platform/canvas.h"
#include "platform/font.h"
#include "platform/images.h"
#include "platform/sound.h"
#include "../test_support.h"

namespace fs = std::filesystem;

namespace {

fs::path File;
Canvas* Target = nullptr;

uint32_t GetU32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}

void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t Crc(const uint8_t* p, size_t n) {
  return static_cast<uint32_t>(crc32(crc32(0, nullptr, 0), p, static_cast<uInt>(n)));
}

// The magic, the header's CRC, the directory's CRC and the CRC of every block the directory
// points at inside the file (see docs/archive-format.md).
void FixChecksums(std::vector<uint8_t>& b) {
  if (b.size() < 32) return;
  std::memcpy(b.data(), "KTVTD\r\n\x1a", 8);
  const uint64_t dirOffset = GetU32(b, 16), dirSize = GetU32(b, 20);
  if (dirOffset + dirSize <= b.size()) {
    const size_t end = dirOffset + dirSize;
    for (size_t pos = dirOffset; pos < end;) {
      const size_t keyLength = b[pos++];
      if (pos + keyLength + 24 > end) break;
      pos += keyLength;
      const uint64_t offset = GetU32(b, pos + 12), size = GetU32(b, pos + 16);
      if (offset + size <= b.size()) PutU32(b, pos + 20, Crc(b.data() + offset, size));
      pos += 24;
    }
    PutU32(b, 24, Crc(b.data() + dirOffset, dirSize));
  }
  PutU32(b, 28, Crc(b.data(), 28));
}

void DrawEverything(Canvas& c, ImageHandle h, bool filtered) {
  c.SetFiltering(filtered);
  c.DrawImage(h, 10, 10, 0, fxBlend);
  c.DrawImageRotated(h, 100, 100, 37, 300, 1, fxAdd);
  c.DrawImageScaledColored(h, -5, 5, 384, 0xFF8080FFu, 2, fxBlend);
  c.TextureQuad(h, 0, 0, 50, 3, 60, 70, 2, 40, 0, fxOpaque);
  c.ShadedTextureQuad(h, 500, 300, 520, 310, 515, 390, 490, 380, 255, 0, 128, 64, 3, fxBlend);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static testsupport::TempFolder folder;  // removed at exit
  File = folder.path() / "input.bin";
  Target = new Canvas();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int kind = data[0] & 3;
  {
    std::vector<uint8_t> bytes(data + 1, data + size);
    if (kind == 0 && (data[0] & 4) != 0) FixChecksums(bytes);
    std::ofstream out(File, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  Canvas& c = *Target;
  const std::string path = File.string();
  if (kind == 0) {
    std::vector<ArchiveEntry> list;
    ArchiveList(path, list);
    SetImageArchive(path);
    for (size_t i = 0; i < list.size() && i < 4; ++i) {
      ArchiveEntry whole;
      ArchiveRead(path, list[i].Key, whole);
      for (int format : {21, 23, 25, 26}) {
        ImageHandle h = 0;
        if (LoadImage(h, list[i].Key, format) == 0) {
          DrawEverything(c, h, format != 23);
          FreeImage(h);
        }
      }
    }
    ImageHandle h = 0;
    LoadImage(h, "missing", 21);
  } else if (kind == 1) {
    Font f;
    if (LoadFont(f, path, 25)) {
      for (int scale : {256, 128, 511, 0}) {
        f.Scale = scale;
        TextOut(c, f, "Kestor #$FF0000Tomavind \x01\xff\x80", 3, 4, 0xFFFFFFFFu);
        TextOutFx(c, f, "#$00FF00MAP EDITOR #$zz #$", -5, 370, 0xFFFFFFFFu, fxAdd);
        (void)TextWidth(f, "\xfe\xfd TEXT");
      }
      FreeFont(f);
    }
  } else {
    // Played, mixed, moved and mixed again, as the game does with its sounds.
    SoundInit(true);
    SoundStart();
    const SoundHandle h = kind == 2 ? SampleLoad(path, sndLoop) : MusicLoad(path, sndLoop);
    if (h != 0) {
      if (kind == 2) SamplePlay(h);
      else MusicPlay(h);
      static int16_t mix[2 * 1024];
      SoundMix(mix, 1024);
      ChannelSetPosition(h, ChannelGetLength(h) / 2 + 3);
      SoundMix(mix, 1024);
      ChannelSetPosition(h, ~uint64_t{0});
      SoundMix(mix, 64);
      (void)ChannelGetPosition(h);
    }
    SoundFree();
  }
  FreeAllImages();
  return 0;
}
