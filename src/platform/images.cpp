// Image store: archive entries quantised to their texture format, with padded drawing copies.
#include "platform/images.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/archive.h"
#include "platform/files.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// Owns the buffers that Data's pointers point into: Build sets those pointers once the vectors
// have their final size, so none of these vectors may be resized afterwards. Only Neighbourhoods
// is filled later, on first request, by GetNeighbourhoods.
struct StoredImage {
  ImageData Data;
  std::vector<uint32_t> Pixels;
  std::vector<uint32_t> Straight;
  std::vector<uint32_t> Premul;
  std::vector<uint32_t> Neighbourhoods[2];  // straight, premultiplied; made on first use
  std::vector<PatternBounds> Bounds;
  std::vector<int16_t> RowExtents;
};

// unique_ptr keeps each ImageData at a fixed address while the map grows.
std::unordered_map<ImageHandle, std::unique_ptr<StoredImage>> Images;
// Starts at 1 and only counts up; Store skips 0 and any handle still in the map, so a wrapped
// counter still yields a free handle.
ImageHandle NextHandle = 1;
std::string ArchivePath;

// The texts of the last few failures, so a caller may ask for the text after later loads.
constexpr int kErrorSlots = 8;
// One remembered failure: the full code LoadImage returned and its text.
struct ErrorSlot {
  int Code = 0;
  std::string Text;
};
// A ring indexed by ErrorSequence % kErrorSlots, so a code's text survives until eight later
// failures have reused its slot.
ErrorSlot ErrorSlots[kErrorSlots];
int ErrorSequence = 0;

inline uint32_t Channel(uint32_t p, int shift) { return (p >> shift) & 0xFFu; }

// Rounds v (0..255) to Bits bits and widens it back by bit replication.
inline uint32_t Requantize(uint32_t v, int bits) {
  // Example: v = 200, bits = 5 gives top = 31 and q = 6327 / 255 = 24 (binary 11000). Shifting
  // gives 192, and the loop ORs in 192 >> 5 = 6, giving 198 (11000110). v = 255 always widens back
  // to 255.
  const uint32_t top = (1u << bits) - 1;
  const uint32_t q = (v * top + 127) / 255;
  uint32_t out = q << (8 - bits);
  for (int filled = bits; filled < 8; filled += bits) out |= out >> bits;
  return out & 0xFFu;
}

// Rounded a * b / 255 without a division. Example: a = 255, b = 128 gives (32640 + 128) * 257 >>
// 16 = 128.
inline uint32_t Mul255(uint32_t a, uint32_t b) { return ((a * b + 128) * 257) >> 16; }

// Opaque texels come back unchanged and fully transparent ones become 0 in every channel, which is
// what the alpha-kind bounds rely on.
uint32_t Premultiply(uint32_t p) {
  const uint32_t a = p >> 24;
  if (a == 255) return p;
  if (a == 0) return 0;
  return Mul255(Channel(p, 0), a) | Mul255(Channel(p, 8), a) << 8 | Mul255(Channel(p, 16), a) << 16 |
         a << 24;
}

// Fills Out (stride w + 2, h + 2 rows) with the pattern and its repeated edge texels.
void PadPattern(const uint32_t* src, int w, int h, uint32_t* out, bool premul) {
  // Coordinates -1 and w (or h) are clamped to the nearest edge, so the border rows and columns,
  // corners included, repeat the edge texels. Example: a row [p0, p1] with w = 2 becomes [p0, p0,
  // p1, p1].
  const int stride = w + 2;
  for (int y = -1; y <= h; ++y) {
    const uint32_t* row = src + static_cast<size_t>(y < 0 ? 0 : (y >= h ? h - 1 : y)) * w;
    uint32_t* dst = out + static_cast<size_t>(y + 1) * stride;
    for (int x = -1; x <= w; ++x) {
      const uint32_t p = row[x < 0 ? 0 : (x >= w ? w - 1 : x)];
      dst[x + 1] = premul ? Premultiply(p) : p;
    }
  }
}

// Bounds and row extents of one pattern for one kind of texel that matters.
void MeasurePattern(const uint32_t* px, int w, int h, uint32_t mask, PatternBounds& b, int16_t* rows) {
  // Rows are scanned top down, so the first row holding a texel that counts sets MinY and seeds
  // the other bounds, and every later such row raises MaxY.
  b = PatternBounds{};
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = px + static_cast<size_t>(y) * w;
    int first = 0;
    while (first < w && (row[first] & mask) == 0) ++first;
    int last = w - 1;
    while (last > first && (row[last] & mask) == 0) --last;
    // A row with no texel that counts gets first = 1 and last = 0, so first > last marks it empty
    // even when w is 1.
    if (first >= w) {
      rows[2 * y] = 1;
      rows[2 * y + 1] = 0;
      continue;
    }
    rows[2 * y] = static_cast<int16_t>(first);
    rows[2 * y + 1] = static_cast<int16_t>(last);
    if (b.Empty()) {
      b.MinX = first;
      b.MaxX = last;
      b.MinY = y;
      b.MinSum = first + y;
      b.MaxSum = last + y;
      b.MinDiff = first - y;
      b.MaxDiff = last - y;
    }
    b.MaxY = y;
    b.MinX = std::min(b.MinX, first);
    b.MaxX = std::max(b.MaxX, last);
    // Along a row x + y and x - y are lowest and highest at the outermost texels.
    b.MinSum = std::min(b.MinSum, first + y);
    b.MaxSum = std::max(b.MaxSum, last + y);
    b.MinDiff = std::min(b.MinDiff, first - y);
    b.MaxDiff = std::max(b.MaxDiff, last - y);
  }
}

// Neighbourhoods of one padded row: the texels at X and X + 1 of Top and Bottom, byte C of
// each in word C of the output.
void InterleaveRowScalar(const uint32_t* top, const uint32_t* bottom, int n, uint32_t* out) {
  // Example for word c = 0: the red bytes of top-left, top-right, bottom-left and bottom-right
  // fill bytes 0 to 3 in that order. Reads top[x + 1], so n must leave one texel to the right of
  // the last position.
  for (int x = 0; x < n; ++x) {
    const uint32_t q[4] = {top[x], top[x + 1], bottom[x], bottom[x + 1]};
    for (int c = 0; c < 4; ++c) {
      uint32_t word = 0;
      for (int k = 0; k < 4; ++k) word |= ((q[k] >> (8 * c)) & 0xFFu) << (8 * k);
      out[4 * x + c] = word;
    }
  }
}

#if defined(__x86_64__) || defined(__i386__)
// Each load takes two adjacent texels (8 bytes) from each row. The unpack places the top pair
// below the bottom pair, and the shuffle regroups the bytes by channel into the same word layout
// as the scalar loop.
__attribute__((target("ssse3"))) void InterleaveRowSsse3(const uint32_t* top, const uint32_t* bottom,
                                                           int n, uint32_t* out) {
  // Bytes 0-3 top-left, 4-7 top-right, 8-11 bottom-left, 12-15 bottom-right, gathered per channel.
  const __m128i order = _mm_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
  for (int x = 0; x < n; ++x) {
    const __m128i t = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + x));
    const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom + x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x),
                     _mm_shuffle_epi8(_mm_unpacklo_epi64(t, b), order));
  }
}
// Queried once, when the program starts, so InterleaveRow pays only for a bool test per row.
const bool HasSsse3 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3") != 0;
}();
#endif

void InterleaveRow(const uint32_t* top, const uint32_t* bottom, int n, uint32_t* out) {
#if defined(__x86_64__) || defined(__i386__)
  if (HasSsse3) return InterleaveRowSsse3(top, bottom, n, out);
#endif
  InterleaveRowScalar(top, bottom, n, out);
}

// The image moves into the map; only the map owns it from here on.
ImageHandle Store(std::unique_ptr<StoredImage> image) {
  ImageHandle handle = NextHandle++;
  // A handle is never reused while its image lives, and never 0.
  while (handle == 0 || Images.count(handle) != 0) handle = NextHandle++;
  Images.emplace(handle, std::move(image));
  return handle;
}

// Sizes outside the limits give an image with only Format set: all counts stay 0 and all pointers
// stay null, yet Store still gives it a handle.
std::unique_ptr<StoredImage> Build(int w, int h, int count, const uint32_t* pixels, int format) {
  auto image = std::make_unique<StoredImage>();
  ImageData& d = image->Data;
  d.Format = format;
  if (w <= 0 || h <= 0 || count <= 0 || w > MaxPatternSide || h > MaxPatternSide ||
      static_cast<int64_t>(w) * h * count > (int64_t{1} << 28)) {
    return image;  // empty: draws nothing
  }
  const size_t patternSize = static_cast<size_t>(w) * h;
  image->Pixels.resize(patternSize * count);
  for (size_t i = 0; i < image->Pixels.size(); ++i)
    image->Pixels[i] = pixels ? QuantizePixel(pixels[i], format) : QuantizePixel(0, format);
  const int stride = w + 2;
  const size_t padded = static_cast<size_t>(stride) * (h + 2);
  // Both padded copies get kPaddedSlack extra texels so that vector loads past the last pattern
  // stay inside the buffer.
  image->Straight.resize(padded * count + ImageData::kPaddedSlack);
  image->Premul.resize(padded * count + ImageData::kPaddedSlack);
  image->Bounds.resize(static_cast<size_t>(count) * 2);
  // Two values (first, last) per row, for each of the two kinds of each pattern.
  image->RowExtents.resize(static_cast<size_t>(count) * 2 * h * 2);
  for (int p = 0; p < count; ++p) {
    const uint32_t* src = image->Pixels.data() + patternSize * p;
    PadPattern(src, w, h, image->Straight.data() + padded * p, false);
    PadPattern(src, w, h, image->Premul.data() + padded * p, true);
    // Black texels add nothing; fully transparent ones are zero once premultiplied.
    for (int kind = 0; kind < 2; ++kind) {
      const size_t at = static_cast<size_t>(p) * 2 + kind;
      // Bounds are measured on the quantised, unpadded texels. For the colour kind any non-zero
      // colour bit counts; for the alpha kind any non-zero alpha counts.
      MeasurePattern(src, w, h, kind == boundsColour ? 0x00FFFFFFu : 0xFF000000u, image->Bounds[at],
                     image->RowExtents.data() + at * h * 2);
    }
  }
  // These pointers stay valid because the StoredImage lives on the heap and its vectors are never
  // resized again.
  d.Bounds = image->Bounds.data();
  d.RowExtents = image->RowExtents.data();
  d.PatternWidth = w;
  d.PatternHeight = h;
  d.PatternCount = count;
  d.Pixels = image->Pixels.data();
  d.PaddedStraight = image->Straight.data();
  d.PaddedPremul = image->Premul.data();
  d.PaddedStride = stride;
  d.PaddedPatternSize = static_cast<int>(padded);
  return image;
}

// The sequence wraps back to 1 before code = sequence * 8 + reason could overflow an int, and it
// never reaches 0, so no failure code is ever 0. Example: the first failure with reason
// imgBadEntry (5) gets code 13 and slot 1.
int Fail(int reason, std::string text) {
  ++ErrorSequence;
  if (ErrorSequence > (1 << 26)) ErrorSequence = 1;
  const int code = ErrorSequence * 8 + reason;
  ErrorSlot& slot = ErrorSlots[ErrorSequence % kErrorSlots];
  slot.Code = code;
  slot.Text = std::move(text);
  return code;
}

std::string CurrentArchivePath() {
  if (!ArchivePath.empty()) return ArchivePath;
  return InDataFolder("data.vtd").string();
}

}  // namespace

void SetImageArchive(const std::string& path) { ArchivePath = path; }

// RGB565 forces alpha to 255, ARGB1555 makes alpha 0 or 255 (128 and above counts as opaque), and
// ARGB4444 quantises all four channels.
uint32_t QuantizePixel(uint32_t pixel, int format) {
  const uint32_t r = Channel(pixel, 0), g = Channel(pixel, 8), b = Channel(pixel, 16),
                 a = Channel(pixel, 24);
  switch (format) {
    case fmtRGB565:
      return Requantize(r, 5) | Requantize(g, 6) << 8 | Requantize(b, 5) << 16 | 0xFF000000u;
    case fmtARGB1555:
      return Requantize(r, 5) | Requantize(g, 5) << 8 | Requantize(b, 5) << 16 |
             (a >= 128 ? 0xFF000000u : 0u);
    case fmtARGB4444:
      return Requantize(r, 4) | Requantize(g, 4) << 8 | Requantize(b, 4) << 16 |
             Requantize(a, 4) << 24;
    default:  // 21, and any other number: kept as it is
      return pixel;
  }
}

int LoadImage(ImageHandle& handle, std::string_view key, int format) {
  // Freeing first leaves the handle at 0 on every failure path below.
  FreeImage(handle);
  const std::string path = CurrentArchivePath();
  const std::string archiveName = std::filesystem::path(path).filename().string();
  const std::string name = "Image \"" + std::string(key) + "\"";
  ArchiveEntry entry;
  const int rc = ArchiveRead(path, key, entry);
  switch (rc) {
    case arcOk:
      break;
    case arcCannotOpen:
      return Fail(rc, name + " cannot be loaded: " + archiveName + " cannot be opened");
    case arcKeyNotFound:
      return Fail(rc, name + " not found in " + archiveName);
    case arcBadHeader:
      return Fail(rc, name + " cannot be loaded: " + archiveName + " is damaged");
    default:
      // Any other archive result is reported with the reason arcDamaged, so code % 8 stays one of
      // the known reasons.
      return Fail(arcDamaged, name + " cannot be loaded: its data in " + archiveName + " is damaged");
  }
  const int64_t count = static_cast<int64_t>(entry.PatternWidth) * entry.PatternHeight * entry.PatternCount;
  // These repeat Build's limits and also require the pixel count to match the stated sizes, so a
  // damaged entry becomes an error rather than an empty image or a read past the end of Pixels.
  if (entry.PatternWidth <= 0 || entry.PatternHeight <= 0 || entry.PatternCount <= 0 ||
      entry.PatternWidth > MaxPatternSide || entry.PatternHeight > MaxPatternSide ||
      count != static_cast<int64_t>(entry.Pixels.size()) || count > (int64_t{1} << 28)) {
    return Fail(imgBadEntry, name + " cannot be loaded: its sizes in " + archiveName + " are damaged");
  }
  handle = Store(Build(entry.PatternWidth, entry.PatternHeight, entry.PatternCount,
                       entry.Pixels.data(), format));
  return 0;
}

ImageHandle CreateImage(int patternWidth, int patternHeight, int patternCount,
                        const uint32_t* pixels, int format) {
  return Store(Build(patternWidth, patternHeight, patternCount, pixels, format));
}

void FreeImage(ImageHandle& handle) {
  if (handle != 0) Images.erase(handle);
  handle = 0;
}

// Only an exact match in a slot gives the detailed text. Older codes fall through to the switch,
// which matches the exact value rather than code % 8.
const char* ImageErrorText(int code) {
  for (const ErrorSlot& slot : ErrorSlots)
    if (code != 0 && slot.Code == code) return slot.Text.c_str();
  switch (code) {
    case 0: return "No error";
    case arcCannotOpen: return "The image archive cannot be opened";
    case arcBadHeader: return "The image archive is damaged";
    case arcKeyNotFound: return "Image not found in the archive";
    default: return "The image cannot be loaded";
  }
}

// Built once per image and kind, then returned as is. There are four words per padded texel
// position, so the neighbourhood of padded index i starts at word 4 * i. An image with no patterns
// gives nullptr.
const uint32_t* GetNeighbourhoods(ImageHandle handle, bool premultiplied) {
  if (handle == 0) return nullptr;
  auto it = Images.find(handle);
  if (it == Images.end()) return nullptr;
  StoredImage& img = *it->second;
  std::vector<uint32_t>& out = img.Neighbourhoods[premultiplied ? 1 : 0];
  const ImageData& d = img.Data;
  if (out.empty() && d.PatternCount > 0) {
    const std::vector<uint32_t>& padded = premultiplied ? img.Premul : img.Straight;
    const int stride = d.PaddedStride, rows = d.PatternHeight + 2;
    out.assign(static_cast<size_t>(d.PaddedPatternSize) * d.PatternCount * 4, 0);
    for (int p = 0; p < d.PatternCount; ++p) {
      const size_t base = static_cast<size_t>(p) * d.PaddedPatternSize;
      // The last padded row and column start no neighbourhood: they stay zero.
      for (int y = 0; y + 1 < rows; ++y) {
        const size_t at = base + static_cast<size_t>(y) * stride;
        // Each row pairs with the row below it, over stride - 1 positions, so that x + 1 stays
        // inside the row.
        InterleaveRow(padded.data() + at, padded.data() + at + stride, stride - 1, out.data() + at * 4);
      }
    }
  }
  return out.empty() ? nullptr : out.data();
}

// The pointer stays valid until the image is freed, because the map owns the StoredImage through a
// unique_ptr.
const ImageData* GetImage(ImageHandle handle) {
  if (handle == 0) return nullptr;
  auto it = Images.find(handle);
  return it == Images.end() ? nullptr : &it->second->Data;
}

// NextHandle keeps counting, so handles created later differ from those freed here until the
// counter wraps.
void FreeAllImages() { Images.clear(); }
