// Tests of the image store: format quantisation, handles, and loading from the archive.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/archive.h"
#include "platform/canvas.h"
#include "platform/images.h"

namespace {

// Packs a pixel with red in the lowest byte and alpha in the highest, the layout QuantizePixel and
// Pixels use in these tests.
constexpr uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return r | g << 8 | b << 16 | a << 24;
}

// Expected values fit rounding each channel to the nearest level and widening it back, e.g. blue 5
// in 5 bits is 5 x 31 / 255 = 0.6, rounded to 1, widened to 8.
TEST(ImageFormats, QuantiseVisiblyAtLoad) {
  struct Case {
    int format;
    uint32_t in, out;
  };
  const Case cases[] = {
      {fmtARGB8888, Rgba(1, 2, 3, 4), Rgba(1, 2, 3, 4)},
      {fmtARGB8888, Rgba(255, 128, 7, 200), Rgba(255, 128, 7, 200)},
      // 5-6-5, opaque; levels widened back by repeating their top bits.
      {fmtRGB565, Rgba(64, 64, 64, 0), Rgba(66, 65, 66, 255)},
      {fmtRGB565, Rgba(255, 255, 0, 17), Rgba(255, 255, 0, 255)},
      {fmtRGB565, Rgba(3, 1, 5, 255), Rgba(0, 0, 8, 255)},
      // 1-bit alpha, 5-5-5 colour.
      {fmtARGB1555, Rgba(64, 64, 64, 127), Rgba(66, 66, 66, 0)},
      {fmtARGB1555, Rgba(255, 0, 130, 128), Rgba(255, 0, 132, 255)},
      // 4 bits everywhere: v4 * 17.
      {fmtARGB4444, Rgba(64, 64, 64, 64), Rgba(68, 68, 68, 68)},
      {fmtARGB4444, Rgba(8, 9, 255, 200), Rgba(0, 17, 255, 204)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QuantizePixel(c.in, c.format), c.out) << "format " << c.format << " of " << std::hex << c.in;
    // CreateImage must store the quantised pixel and keep the format, not the input.
    ImageHandle h = CreateImage(1, 1, 1, &c.in, c.format);
    ASSERT_NE(GetImage(h), nullptr);
    EXPECT_EQ(GetImage(h)->Pixels[0], c.out);
    EXPECT_EQ(GetImage(h)->Format, c.format);
    FreeImage(h);
  }
}

// The ramp's alpha runs 0 to 255 on white, so after blending on the canvas each row's distinct
// low-byte values count the alpha levels the format kept.
TEST(ImageFormats, LowQualityDrawsDifferently) {
  // A soft alpha ramp loses its in-between steps in format 25 and keeps 16 of them in 26.
  std::vector<uint32_t> ramp(256);
  for (int i = 0; i < 256; ++i) ramp[i] = Rgba(255, 255, 255, i);
  ImageHandle full = CreateImage(256, 1, 1, ramp.data(), fmtARGB8888);
  ImageHandle one = CreateImage(256, 1, 1, ramp.data(), fmtARGB1555);
  ImageHandle four = CreateImage(256, 1, 1, ramp.data(), fmtARGB4444);
  auto canvas = std::make_unique<Canvas>();
  canvas->DrawImage(full, 0, 0, 0, fxBlend);
  canvas->DrawImage(one, 0, 1, 0, fxBlend);
  canvas->DrawImage(four, 0, 2, 0, fxBlend);
  // Counts the distinct low-byte values across the 256 pixels of canvas row y.
  auto levels = [&](int y) {
    std::vector<bool> seen(256);
    int n = 0;
    for (int x = 0; x < 256; ++x) {
      const uint32_t r = canvas->Pixels()[y * Canvas::Width + x] & 0xFF;
      n += !seen[r];
      seen[r] = true;
    }
    return n;
  };
  EXPECT_EQ(levels(0), 256);
  EXPECT_EQ(levels(1), 2);
  EXPECT_EQ(levels(2), 16);
  FreeImage(full);
  FreeImage(one);
  FreeImage(four);
}

// Handles are nonzero and distinct; freeing zeroes the caller's handle, and a zero or stale handle
// may be freed again without touching other images.
TEST(ImageStore, HandlesAreUniqueAndFreedOnce) {
  const uint32_t px[6] = {1, 2, 3, 4, 5, 6};
  ImageHandle a = CreateImage(1, 2, 3, px, fmtARGB8888);
  ImageHandle b = CreateImage(1, 2, 3, px, fmtARGB8888);
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  const ImageData* d = GetImage(a);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->PatternWidth, 1);
  EXPECT_EQ(d->PatternHeight, 2);
  EXPECT_EQ(d->PatternCount, 3);
  // One by two by three patterns give six pixels, so index 5 is the last.
  EXPECT_EQ(d->Pixels[5], 6u);
  const ImageHandle oldA = a;
  FreeImage(a);
  EXPECT_EQ(a, 0u);
  EXPECT_EQ(GetImage(oldA), nullptr);
  ImageHandle c = CreateImage(1, 1, 1, px, fmtARGB8888);
  // Freed handles are not reused at once, so a stale handle cannot reach a newer image.
  EXPECT_NE(c, oldA) << "a freed handle is not handed out again at once";
  ImageHandle none = 0;
  FreeImage(none);
  ImageHandle stale = oldA;
  FreeImage(stale);
  EXPECT_NE(GetImage(b), nullptr);
  EXPECT_EQ(GetImage(0), nullptr);
  // Sizes that make no sense give an empty image, never a failure.
  ImageHandle empty = CreateImage(-4, 5, 1, nullptr, fmtARGB8888);
  // A negative width gives a valid handle to an image with no patterns.
  ASSERT_NE(GetImage(empty), nullptr);
  EXPECT_EQ(GetImage(empty)->PatternCount, 0);
  FreeImage(b);
  FreeImage(c);
  FreeImage(empty);
}

// Drawing skips what lies outside the texels that can change the target: black ones for the
// colour effects, fully transparent ones for the alpha-weighted effects.
TEST(ImageStore, BoundsHoldTheTexelsThatCount) {
  // Of the nonzero texels, black (1,1) has alpha but no colour, clear (4,2) has colour but alpha
  // 0, and full (2,3) has both; o counts for neither.
  constexpr uint32_t o = 0, black = Rgba(0, 0, 0, 200), clear = Rgba(9, 0, 0, 0), full = Rgba(1, 1, 1, 1);
  // 5 x 4, second pattern empty.
  const uint32_t px[40] = {o, o, o,     o, o,      //
                           o, black, o, o, o,      //
                           o, o, o, o, clear,      //
                           o, o, full, o, o,       //
                           o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o};
  ImageHandle h = CreateImage(5, 4, 2, px, fmtARGB8888);
  const ImageData* d = GetImage(h);
  ASSERT_NE(d, nullptr);
  ASSERT_NE(d->Bounds, nullptr);
  ASSERT_NE(d->RowExtents, nullptr);
  struct Case {
    int kind;
    int minX, maxX, minY, maxY, minSum, maxSum, minDiff, maxDiff;
    int16_t rows[8];  // first, last per row
  };
  // Colour keeps (4,2) and (2,3): x 2 to 4, y 2 to 3, x+y 5 to 6, x-y -1 to 2. Alpha keeps (1,1)
  // and (2,3). Rows with nothing show first 1, last 0.
  const Case cases[] = {
      {boundsColour, 2, 4, 2, 3, 5, 6, -1, 2, {1, 0, 1, 0, 4, 4, 2, 2}},
      {boundsAlpha, 1, 2, 1, 3, 2, 5, -1, 0, {1, 0, 1, 1, 1, 0, 2, 2}},
  };
  for (const Case& c : cases) {
    const PatternBounds& b = d->Bounds[c.kind];
    EXPECT_FALSE(b.Empty()) << c.kind;
    EXPECT_EQ(b.MinX, c.minX) << c.kind;
    EXPECT_EQ(b.MaxX, c.maxX) << c.kind;
    EXPECT_EQ(b.MinY, c.minY) << c.kind;
    EXPECT_EQ(b.MaxY, c.maxY) << c.kind;
    EXPECT_EQ(b.MinSum, c.minSum) << c.kind;
    EXPECT_EQ(b.MaxSum, c.maxSum) << c.kind;
    EXPECT_EQ(b.MinDiff, c.minDiff) << c.kind;
    EXPECT_EQ(b.MaxDiff, c.maxDiff) << c.kind;
    // RowExtents holds a first and last x for each of the 4 rows of pattern 0, and the kind picks
    // which block of 8.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(d->RowExtents[c.kind * 4 * 2 + i], c.rows[i]) << c.kind << " " << i;
    // Bounds for pattern p and kind k sit at index 2 x p + k, so the empty second pattern is at 2
    // + kind.
    EXPECT_TRUE(d->Bounds[2 + c.kind].Empty()) << "second pattern, kind " << c.kind;
  }
  FreeImage(h);
}

// Writes a one-entry archive, "sun", two patterns of 2 x 1 pixels, into a folder named by seed and
// test, and makes it the archive LoadImage reads.
class ImageArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("kt_images_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "data.vtd").string();
    ArchiveEntry sun;
    sun.Key = "sun";
    sun.PatternWidth = 2;
    sun.PatternHeight = 1;
    sun.PatternCount = 2;
    sun.Pixels = {Rgba(64, 64, 64, 64), Rgba(255, 255, 255, 255), Rgba(1, 2, 3, 4), Rgba(5, 6, 7, 8)};
    std::string error;
    ASSERT_TRUE(ArchiveWrite(path_, {sun}, error)) << error;
    SetImageArchive(path_);
  }
  void TearDown() override {
    // Unsets the archive so later tests do not read from the removed folder.
    SetImageArchive("");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path dir_;
  std::string path_;
};

TEST_F(ImageArchiveTest, LoadsAnEntryInItsFormat) {
  ImageHandle h = 0;
  // LoadImage returns 0 on success and quantises on load: 64 becomes 68 in 4-bit channels.
  ASSERT_EQ(LoadImage(h, "sun", fmtARGB4444), 0);
  const ImageData* d = GetImage(h);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->PatternWidth, 2);
  EXPECT_EQ(d->PatternCount, 2);
  EXPECT_EQ(d->Pixels[0], Rgba(68, 68, 68, 68));
  // Loading into a handle frees what it held.
  const ImageHandle first = h;
  // Reloading into the same handle frees the image it held first.
  ASSERT_EQ(LoadImage(h, "sun", fmtARGB8888), 0);
  EXPECT_EQ(GetImage(first), nullptr);
  EXPECT_EQ(GetImage(h)->Pixels[0], Rgba(64, 64, 64, 64));
  FreeImage(h);
}

TEST_F(ImageArchiveTest, FailuresNameTheKeyAndTheReason) {
  ImageHandle h = CreateImage(1, 1, 1, nullptr, fmtARGB8888);
  const ImageHandle held = h;
  // A failed load also frees the old image and leaves the handle at 0; the returned code is what
  // ImageErrorText turns into text.
  const int missing = LoadImage(h, "moon", fmtARGB8888);
  EXPECT_NE(missing, 0);
  EXPECT_EQ(h, 0u);
  EXPECT_EQ(GetImage(held), nullptr) << "the old image is freed first";
  // The message names the key and the archive file, not its full path.
  EXPECT_STREQ(ImageErrorText(missing), "Image \"moon\" not found in data.vtd");

  // Damaged archives: garbage, cut short, and no file at all.
  const std::string garbage = (dir_ / "garbage.vtd").string();
  std::ofstream(garbage, std::ios::binary) << "this is not an archive at all, just some text";
  SetImageArchive(garbage);
  const int bad = LoadImage(h, "sun", fmtARGB8888);
  EXPECT_NE(bad, 0);
  EXPECT_EQ(h, 0u);
  EXPECT_NE(std::string(ImageErrorText(bad)).find("garbage.vtd is damaged"), std::string::npos)
      << ImageErrorText(bad);
  EXPECT_NE(std::string(ImageErrorText(bad)).find("\"sun\""), std::string::npos);

  const auto size = std::filesystem::file_size(path_);
  // Files cut to 0 bytes, 10 bytes, half or one byte short must all report damage instead of
  // loading part of an entry.
  for (uintmax_t cut : {uintmax_t{0}, uintmax_t{10}, size / 2, size - 1}) {
    const std::string shortFile = (dir_ / "short.vtd").string();
    std::filesystem::copy_file(path_, shortFile, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(shortFile, cut);
    SetImageArchive(shortFile);
    const int rc = LoadImage(h, "sun", fmtARGB8888);
    EXPECT_NE(rc, 0) << cut;
    EXPECT_EQ(h, 0u);
    EXPECT_NE(std::string(ImageErrorText(rc)).find("damaged"), std::string::npos) << ImageErrorText(rc);
  }

  // A file that does not exist is reported as one that cannot be opened, not as damage.
  SetImageArchive((dir_ / "nothing.vtd").string());
  const int absent = LoadImage(h, "sun", fmtARGB8888);
  EXPECT_NE(absent, 0);
  EXPECT_STREQ(ImageErrorText(absent), "Image \"sun\" cannot be loaded: nothing.vtd cannot be opened");
  // Earlier texts stay readable for a while, and codes differ.
  EXPECT_STREQ(ImageErrorText(missing), "Image \"moon\" not found in data.vtd");
  // Each failure gets its own code, and older codes still give their own text after later
  // failures.
  EXPECT_NE(missing, absent);
}

}  // namespace
