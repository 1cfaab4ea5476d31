// The graphics archive "data.vtd": a checksummed directory of zlib-compressed pattern images.
#include "platform/archive.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>

#include "platform/files.h"

// Layout (all integers little-endian; docs/archive-format.md describes it in full):
//   header, 32 bytes: magic[8] "KTVTD\r\n\x1a", version u32, entry count u32,
//                     directory offset u32, directory size u32, directory CRC-32 u32,
//                     header CRC-32 u32 (of the 28 bytes before it)
//   directory: per entry: key length u8, key bytes, pattern width u32, pattern height u32,
//              pattern count u32, data offset u32, data size u32, data CRC-32 u32
//   data blocks: zlib streams of the pixels split into R, G, B and A planes, each plane row
//                stored as differences to the byte on its left (compresses far better).

namespace {

// The first eight header bytes must match this byte for byte, or the file is reported as
// arcBadHeader before anything else in it is read.
constexpr unsigned char kMagic[8] = {'K', 'T', 'V', 'T', 'D', '\r', '\n', 0x1A};
constexpr uint32_t kVersion = 1;
constexpr size_t kHeaderSize = 32;
// A key's length is stored in one byte; both the reader and the writer refuse empty keys and keys
// longer than this.
constexpr size_t kMaxKeyLength = 63;
constexpr uint32_t kMaxSide = 4096;
constexpr uint32_t kMaxPatterns = 4096;
constexpr uint64_t kMaxPixels = uint64_t(1) << 24;      // 64 MiB of pixels per entry at most
constexpr uint64_t kMaxDirectory = uint64_t(1) << 24;   // 16 MiB of directory at most
// This is the smallest directory record: a length byte, one key byte and six u32 fields, 26 bytes
// in all. OpenDirectory uses it to reject entry counts the directory cannot hold; 1000 entries
// need at least 26000 bytes.
constexpr size_t kMinEntrySize = 1 + 1 + 6 * 4;         // one-letter key
// A deflate stream cannot expand its input by more than about 1032:1.
constexpr uint64_t kMaxInflateRatio = 1040;

// Little-endian decoding: the bytes 01 00 00 00 give 1.
uint32_t GetU32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Appends V as four bytes, least significant first, so GetU32 reads back the same value.
void PutU32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// This is zlib's CRC-32, seeded by crc32(0, Z_NULL, 0). Feeding the data in pieces gives the same
// result as a single pass over the whole buffer.
uint32_t Crc(const void* data, size_t size) {
  uLong c = crc32(0L, Z_NULL, 0);
  const auto* p = static_cast<const Bytef*>(data);
  // crc32 takes a uInt length; feed large buffers in pieces.
  while (size > 0) {
    const uInt n = size > (1u << 30) ? (1u << 30) : static_cast<uInt>(size);
    c = crc32(c, p, n);
    p += n;
    size -= n;
  }
  return static_cast<uint32_t>(c);
}

// The deleter closes the stream when a File goes out of scope, so every early return in
// OpenDirectory and its callers releases the file.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// One parsed directory record. Offset and Size locate the compressed block in the file, and
// DataCrc covers those packed bytes, not the inflated pixels.
struct DirEntry {
  std::string Key;
  uint32_t Width = 0, Height = 0, Count = 0;
  uint32_t Offset = 0, Size = 0, DataCrc = 0;
};

// Seeks to an absolute offset and requires the full byte count; a short read from a truncated file
// counts as failure.
bool ReadAt(std::FILE* f, uint64_t offset, void* out, size_t size) {
  if (std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0) return false;
  return std::fread(out, 1, size, f) == size;
}

// Each of the three values must be from 1 up to its limit, and their product at most kMaxPixels.
// For example, 4096x4096x1 passes but 4096x4096x2 fails.
bool EntrySizeSane(uint32_t w, uint32_t h, uint32_t n) {
  if (w < 1 || h < 1 || n < 1 || w > kMaxSide || h > kMaxSide || n > kMaxPatterns) return false;
  return uint64_t(w) * h * n <= kMaxPixels;
}

// Opens the archive and reads its directory. Returns arcOk or an error code.
int OpenDirectory(const std::string& path, File& file, uint64_t& fileSize,
                  std::vector<DirEntry>& entries) {
  // Entries are cleared first. On a later error they may still hold the records parsed before the
  // failure.
  entries.clear();
  std::string reason;
  file.reset(OpenRegularFile(path, reason));
  if (!file) return arcCannotOpen;
  std::FILE* f = file.get();
  if (std::fseek(f, 0, SEEK_END) != 0) return arcCannotOpen;
  const long end = std::ftell(f);
  if (end < 0) return arcCannotOpen;
  fileSize = static_cast<uint64_t>(end);
  if (fileSize < kHeaderSize) return arcBadHeader;

  unsigned char header[kHeaderSize];
  if (!ReadAt(f, 0, header, kHeaderSize)) return arcBadHeader;
  if (std::memcmp(header, kMagic, sizeof kMagic) != 0) return arcBadHeader;
  // The header CRC over bytes 0 to 27 is checked before the version, count or offsets are trusted.
  if (GetU32(header + 28) != Crc(header, 28)) return arcBadHeader;
  if (GetU32(header + 8) != kVersion) return arcBadHeader;
  const uint32_t count = GetU32(header + 12);
  const uint64_t dirOffset = GetU32(header + 16);
  const uint64_t dirSize = GetU32(header + 20);
  const uint32_t dirCrc = GetU32(header + 24);
  // The offset and size are held in 64 bits, so their sum cannot wrap past the file size check.
  if (dirOffset < kHeaderSize || dirSize > kMaxDirectory || dirOffset + dirSize > fileSize)
    return arcBadHeader;
  // A cheap bound checked before any allocation: the count times the 26-byte minimum record must
  // fit in the directory size.
  if (uint64_t(count) * kMinEntrySize > dirSize) return arcBadHeader;

  std::vector<unsigned char> dir(static_cast<size_t>(dirSize));
  // An empty directory skips the read, and its CRC is then taken over zero bytes.
  if (dirSize > 0 && !ReadAt(f, dirOffset, dir.data(), dir.size())) return arcBadHeader;
  if (Crc(dir.data(), dir.size()) != dirCrc) return arcBadHeader;

  entries.reserve(count);
  size_t pos = 0;
  for (uint32_t i = 0; i < count; ++i) {
    // Each record is bounds-checked before it is read, first the length byte, then the key plus
    // its 24 bytes of fields.
    if (pos + 1 > dir.size()) return arcBadHeader;
    const size_t keyLen = dir[pos++];
    if (keyLen == 0 || keyLen > kMaxKeyLength || pos + keyLen + 24 > dir.size())
      return arcBadHeader;
    DirEntry e;
    e.Key.assign(reinterpret_cast<const char*>(&dir[pos]), keyLen);
    pos += keyLen;
    e.Width = GetU32(&dir[pos]);
    e.Height = GetU32(&dir[pos + 4]);
    e.Count = GetU32(&dir[pos + 8]);
    e.Offset = GetU32(&dir[pos + 12]);
    e.Size = GetU32(&dir[pos + 16]);
    e.DataCrc = GetU32(&dir[pos + 20]);
    pos += 24;
    // Data offsets and sizes are not checked here; ArchiveRead checks them against the file size
    // only for the entry it decodes.
    if (!EntrySizeSane(e.Width, e.Height, e.Count)) return arcBadHeader;
    entries.push_back(std::move(e));
  }
  // Bytes left over after the last record mean the count and the size disagree.
  if (pos != dir.size()) return arcBadHeader;
  return arcOk;
}

// Undoes the writer's plane split and left-difference filter.
void Unfilter(const std::vector<unsigned char>& planes, uint32_t width, uint64_t pixels,
              std::vector<uint32_t>& out) {
  // Planes are stored channel after channel, each as long as the pixel count. Channel c goes into
  // bits 8c to 8c+7, so channel 0 is the low byte.
  out.assign(static_cast<size_t>(pixels), 0);
  for (int c = 0; c < 4; ++c) {
    const unsigned char* src = planes.data() + static_cast<size_t>(c) * pixels;
    for (uint64_t rowStart = 0; rowStart < pixels; rowStart += width) {
      // prev restarts at 0 on each row, as it does in Filter. The addition wraps modulo 256, so
      // stored bytes 250 and then 10 decode to 250 and then 4.
      unsigned char prev = 0;
      for (uint32_t x = 0; x < width; ++x) {
        prev = static_cast<unsigned char>(prev + src[rowStart + x]);
        out[static_cast<size_t>(rowStart + x)] |= uint32_t(prev) << (8 * c);
      }
    }
  }
}

// This is the inverse of Unfilter: each byte is stored as its difference from its left neighbour,
// modulo 256. For example, the row 10, 12, 9 becomes 10, 2, 253.
void Filter(const std::vector<uint32_t>& pixels, uint32_t width, std::vector<unsigned char>& out) {
  const size_t n = pixels.size();
  out.assign(n * 4, 0);
  for (int c = 0; c < 4; ++c) {
    unsigned char* dst = out.data() + static_cast<size_t>(c) * n;
    for (size_t rowStart = 0; rowStart < n; rowStart += width) {
      unsigned char prev = 0;
      for (uint32_t x = 0; x < width; ++x) {
        const auto v = static_cast<unsigned char>((pixels[rowStart + x] >> (8 * c)) & 0xFF);
        dst[rowStart + x] = static_cast<unsigned char>(v - prev);
        prev = v;
      }
    }
  }
}

// Inflates exactly Expected bytes; anything shorter, longer or broken fails.
bool InflateExact(const std::vector<unsigned char>& in, std::vector<unsigned char>& out,
                  size_t expected) {
  // The output is sized to the expected length up front, so a single inflate call with Z_FINISH
  // has exactly that much room.
  out.resize(expected);
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return false;
  zs.next_in = const_cast<Bytef*>(in.data());
  zs.avail_in = static_cast<uInt>(in.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(expected);
  const int rc = inflate(&zs, Z_FINISH);
  // Success needs three things: the end of the stream, exactly the expected number of bytes out,
  // and all input consumed. Input left over after the stream fails, and so does a stream that ends
  // short.
  const bool ok = rc == Z_STREAM_END && zs.total_out == expected && zs.avail_in == 0;
  // Runs on every path after a successful inflateInit, so zlib's state is always released.
  inflateEnd(&zs);
  return ok;
}

}  // namespace

// The output is cleared first, so on any error the caller gets an empty list.
int ArchiveList(const std::string& archivePath, std::vector<ArchiveEntry>& out) {
  out.clear();
  File file;
  uint64_t fileSize = 0;
  std::vector<DirEntry> dir;
  const int rc = OpenDirectory(archivePath, file, fileSize, dir);
  if (rc != arcOk) return rc;
  // Only the directory is read; Pixels stays empty in every listed entry.
  out.reserve(dir.size());
  for (const DirEntry& d : dir) {
    ArchiveEntry e;
    e.Key = d.Key;
    e.PatternWidth = static_cast<int>(d.Width);
    e.PatternHeight = static_cast<int>(d.Height);
    e.PatternCount = static_cast<int>(d.Count);
    out.push_back(std::move(e));
  }
  return arcOk;
}

int ArchiveRead(const std::string& archivePath, std::string_view key, ArchiveEntry& out) {
  // The output is reset first, so a failed read leaves an empty entry.
  out = ArchiveEntry{};
  File file;
  uint64_t fileSize = 0;
  std::vector<DirEntry> dir;
  const int rc = OpenDirectory(archivePath, file, fileSize, dir);
  if (rc != arcOk) return rc;
  const DirEntry* found = nullptr;
  for (const DirEntry& d : dir) {
    // The first match wins; ArchiveWrite refuses duplicate keys.
    if (d.Key == key) {  // keys are case-sensitive: "Kestor" and "kestor" are different images
      found = &d;
      break;
    }
  }
  if (!found) return arcKeyNotFound;

  // This cannot overflow, because EntrySizeSane capped the product at 2^24.
  const uint64_t pixels = uint64_t(found->Width) * found->Height * found->Count;
  const uint64_t rawBytes = pixels * 4;
  // Rejects blocks that overlap the header or run past the end of the file. It also rejects blocks
  // too small to inflate to rawBytes; a 100-byte block may claim at most 104064 raw bytes.
  if (found->Size == 0 || uint64_t(found->Offset) + found->Size > fileSize ||
      found->Offset < kHeaderSize || rawBytes > uint64_t(found->Size) * kMaxInflateRatio + 64)
    return arcDamaged;

  std::vector<unsigned char> packed(found->Size);
  if (!ReadAt(file.get(), found->Offset, packed.data(), packed.size())) return arcDamaged;
  // The CRC is checked before inflating, so damaged bytes are reported as arcDamaged without being
  // handed to zlib.
  if (Crc(packed.data(), packed.size()) != found->DataCrc) return arcDamaged;
  std::vector<unsigned char> planes;
  if (!InflateExact(packed, planes, static_cast<size_t>(rawBytes))) return arcDamaged;

  out.Key = found->Key;
  out.PatternWidth = static_cast<int>(found->Width);
  out.PatternHeight = static_cast<int>(found->Height);
  out.PatternCount = static_cast<int>(found->Count);
  Unfilter(planes, found->Width, pixels, out.Pixels);
  return arcOk;
}

// Each known code maps to a fixed message, and unknown codes get a generic one, so the result is
// never null.
const char* ArchiveErrorText(int code) {
  switch (code) {
    case arcOk: return "no error";
    case arcCannotOpen: return "the graphics archive cannot be opened";
    case arcBadHeader: return "the graphics archive is not valid or its directory is damaged";
    case arcKeyNotFound: return "the image is not in the graphics archive";
    case arcDamaged: return "the image data in the graphics archive is damaged";
    default: return "unknown graphics archive error";
  }
}

bool ArchiveWrite(const std::string& archivePath, const std::vector<ArchiveEntry>& entries,
                  std::string& error) {
  // Check everything before writing anything.
  std::set<std::string> keys;
  // Validation stops at the first bad entry with the error set, before anything is compressed or
  // written.
  for (const ArchiveEntry& e : entries) {
    if (e.Key.empty() || e.Key.size() > kMaxKeyLength) {
      error = "bad key \"" + e.Key + "\" (1 to 63 bytes)";
      return false;
    }
    if (!keys.insert(e.Key).second) {
      error = "duplicate key \"" + e.Key + "\"";
      return false;
    }
    // Negative sizes are rejected before the unsigned casts, so -1 cannot become 4294967295.
    if (e.PatternWidth < 1 || e.PatternHeight < 1 || e.PatternCount < 1 ||
        !EntrySizeSane(uint32_t(e.PatternWidth), uint32_t(e.PatternHeight),
                       uint32_t(e.PatternCount))) {
      error = "bad pattern size for \"" + e.Key + "\"";
      return false;
    }
    // The pixel count must equal width times height times count exactly, because Filter steps
    // through the pixels by whole rows.
    if (e.Pixels.size() != size_t(e.PatternWidth) * e.PatternHeight * e.PatternCount) {
      error = "pixel count does not match the pattern size for \"" + e.Key + "\"";
      return false;
    }
  }

  std::vector<std::string> blocks;
  blocks.reserve(entries.size());
  std::vector<unsigned char> planes;
  for (const ArchiveEntry& e : entries) {
    Filter(e.Pixels, uint32_t(e.PatternWidth), planes);
    // The buffer starts at compressBound's worst-case size and is then shrunk to the size
    // compress2 actually produced, at compression level 6.
    uLongf packedSize = compressBound(static_cast<uLong>(planes.size()));
    std::string block(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(block.data()), &packedSize, planes.data(),
                  static_cast<uLong>(planes.size()), 6) != Z_OK) {
      error = "compression failed for \"" + e.Key + "\"";
      return false;
    }
    block.resize(packedSize);
    blocks.push_back(std::move(block));
  }

  size_t dirSize = 0;
  // The directory size is known before any offsets are set: 1 + key + 24 bytes per entry. The data
  // blocks follow the header and directory in entry order.
  for (const ArchiveEntry& e : entries) dirSize += 1 + e.Key.size() + 24;
  uint64_t offset = kHeaderSize + dirSize;
  std::string dir;
  dir.reserve(dirSize);
  for (size_t i = 0; i < entries.size(); ++i) {
    const ArchiveEntry& e = entries[i];
    // Each block's end offset must fit in the u32 offset field.
    if (offset + blocks[i].size() > 0xFFFFFFFFull) {
      error = "archive larger than 4 GiB";
      return false;
    }
    dir.push_back(static_cast<char>(e.Key.size()));
    dir += e.Key;
    PutU32(dir, uint32_t(e.PatternWidth));
    PutU32(dir, uint32_t(e.PatternHeight));
    PutU32(dir, uint32_t(e.PatternCount));
    PutU32(dir, uint32_t(offset));
    PutU32(dir, uint32_t(blocks[i].size()));
    PutU32(dir, Crc(blocks[i].data(), blocks[i].size()));
    offset += blocks[i].size();
  }

  // The fields are appended in header order. The final CRC covers the 28 bytes already in the
  // header.
  std::string header(reinterpret_cast<const char*>(kMagic), sizeof kMagic);
  PutU32(header, kVersion);
  PutU32(header, uint32_t(entries.size()));
  // The directory is placed directly after the 32-byte header.
  PutU32(header, uint32_t(kHeaderSize));
  PutU32(header, uint32_t(dir.size()));
  PutU32(header, Crc(dir.data(), dir.size()));
  PutU32(header, Crc(header.data(), header.size()));

  // Written whole and then put in place, so a failed build never leaves half an archive.
  std::string whole = header + dir;
  for (const std::string& b : blocks) whole += b;
  try {
    WriteFileSafely(archivePath, whole.data(), whole.size());
  } catch (const IOError& e) {
    // WriteFileSafely reports failure by throwing IOError, and its text becomes the returned
    // error.
    error = e.what();
    return false;
  }
  return true;
}
