// Tests of the built graphics archive: every image the game loads, with the patterns it uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/archive.h"

namespace {

const std::string kArchive = std::string(KT_DATA_DIR) + "/data.vtd";

// Every key the game loads, the number of patterns its highest pattern index needs, and the
// pattern size where the drawing code relies on it (0 = any).
struct Need {
  std::string Key;
  int Patterns;
  int Width, Height;
};

std::vector<Need> Needs() {
  std::vector<Need> n = {
      {"cursor", 2, 0, 0},          {"roink", 4, 0, 0},        {"nextarrow", 4, 0, 0},
      {"logo", 1, 0, 0},            {"oldkestor", 1, 0, 0},    {"kestor", 1, 0, 0},
      {"oldfire", 1, 0, 0},         {"downfire", 16, 0, 0},    {"sun", 1, 0, 0},
      {"lensflare", 1, 0, 0},       {"lensflare2", 1, 0, 0},   {"anzeige", 1, 0, 0},
      {"Kestor", 1, 32, 32},        {"Kestor_detail", 1, 64, 64},
      {"cooling", 16, 0, 0},        {"bigfire", 16, 0, 0},     {"part", 16, 0, 0},
      {"flare", 1, 0, 0},
      // Five fog copies at scale 1.5 stand exactly 192 pixels apart.
      {"nebula", 1, 128, 0},
      // The menu's three pieces tile the screen around its open corner.
      {"menu1", 1, 256, 256},       {"menu2", 1, 256, 128},    {"menu3", 1, 256, 256},
      {"menulight", 1, 0, 0},       {"dusek1", 1, 0, 0},       {"dusek2", 1, 0, 0},
      // Panel halves are drawn 128 apart, tab halves 64 apart.
      {"mediumscreen", 2, 128, 0},  {"toddscreen", 2, 64, 0},  {"bigtoddscreen", 1, 0, 0},
      {"ed_screen_left", 1, 0, 0},  {"ed_screen_right", 1, 0, 0},
      {"ard1", 1, 0, 0},            {"aru1", 1, 0, 0},         {"ard2", 1, 0, 0},
      {"aru2", 1, 0, 0},            {"load_save", 1, 0, 0},    {"nameinput", 2, 0, 0},
      {"cloud", 4, 0, 0},
  };
  // Ground segments are 32 pixels wide and their tiles 256 deep.
  for (int i = 0; i <= 12; ++i) n.push_back({"landscape" + std::to_string(i), 8, 32, 256});
  for (int i = 0; i <= 13; ++i) n.push_back({"levelpic" + std::to_string(i), 1, 0, 0});
  for (int i = 0; i <= 9; ++i) n.push_back({"bscreen" + std::to_string(i), 1, 256, 256});
  return n;
}

class BuiltArchive : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kArchive)) GTEST_SKIP() << kArchive << " has not been built";
  }
  static const ArchiveEntry& Get(const std::string& key) {
    static std::map<std::string, ArchiveEntry> cache;
    auto it = cache.find(key);
    if (it == cache.end()) {
      ArchiveEntry e;
      EXPECT_EQ(ArchiveRead(kArchive, key, e), arcOk) << key;
      it = cache.emplace(key, std::move(e)).first;
    }
    return it->second;
  }
  static uint32_t Px(const ArchiveEntry& e, int pattern, int x, int y) {
    return e.Pixels[size_t(pattern) * e.PatternWidth * e.PatternHeight + size_t(y) * e.PatternWidth + x];
  }
  static int Alpha(uint32_t p) { return int(p >> 24); }
  static int Brightest(uint32_t p) { return std::max({int(p & 0xFF), int((p >> 8) & 0xFF), int((p >> 16) & 0xFF)}); }
  static int Channel(uint32_t p, int c) { return int((p >> (8 * c)) & 0xFF); }
};

TEST_F(BuiltArchive, EveryKeyTheGameLoadsIsThereWithEnoughPatterns) {
  std::vector<ArchiveEntry> list;
  ASSERT_EQ(ArchiveList(kArchive, list), arcOk);
  std::map<std::string, const ArchiveEntry*> byKey;
  for (const ArchiveEntry& e : list) byKey[e.Key] = &e;
  for (const Need& n : Needs()) {
    SCOPED_TRACE(n.Key);
    auto it = byKey.find(n.Key);
    ASSERT_NE(it, byKey.end()) << "missing";
    EXPECT_GE(it->second->PatternCount, n.Patterns);
    if (n.Width) {
      EXPECT_EQ(it->second->PatternWidth, n.Width);
    }
    if (n.Height) {
      EXPECT_EQ(it->second->PatternHeight, n.Height);
    }
    // And the pixels decode.
    EXPECT_EQ(Get(n.Key).Pixels.size(),
              size_t(it->second->PatternWidth) * it->second->PatternHeight * it->second->PatternCount);
  }
}

// A landscape is one 256 x 256 texture cut into eight 32-pixel columns: pattern 7 must join
// pattern 0 and the bottom row the top row as smoothly as neighbouring columns and rows join
// elsewhere.
TEST_F(BuiltArchive, LandscapesTileSeamlessly) {
  for (int w = 0; w <= 12; ++w) {
    const ArchiveEntry& e = Get("landscape" + std::to_string(w));
    ASSERT_EQ(e.PatternCount, 8);
    ASSERT_EQ(e.PatternWidth, 32);
    auto at = [&](int x, int y) { return Px(e, x / 32, x % 32, y); };
    auto colDiff = [&](int a, int b) {
      double s = 0;
      for (int y = 0; y < 256; ++y)
        for (int c = 0; c < 3; ++c) s += std::abs(Channel(at(a, y), c) - Channel(at(b, y), c));
      return s;
    };
    auto rowDiff = [&](int a, int b) {
      double s = 0;
      for (int x = 0; x < 256; ++x)
        for (int c = 0; c < 3; ++c) s += std::abs(Channel(at(x, a), c) - Channel(at(x, b), c));
      return s;
    };
    double inner = 0, innerRows = 0;
    for (int x = 0; x < 255; ++x) inner += colDiff(x, x + 1);
    for (int y = 0; y < 255; ++y) innerRows += rowDiff(y, y + 1);
    inner /= 255;
    innerRows /= 255;
    SCOPED_TRACE("landscape" + std::to_string(w));
    EXPECT_LT(colDiff(255, 0), 2.0 * inner + 256);
    EXPECT_LT(rowDiff(255, 0), 2.0 * innerRows + 256);
    // Opaque: the ground is drawn without blending.
    for (uint32_t p : e.Pixels) ASSERT_EQ(Alpha(p), 255);
  }
}

// Images drawn additively must add nothing at their edges, or their square would show.
TEST_F(BuiltArchive, AdditiveImagesFadeToBlackAtTheirEdges) {
  std::vector<std::string> keys = {"downfire", "bigfire", "cooling", "flare", "sun", "lensflare", "lensflare2"};
  for (int i = 0; i <= 13; ++i) keys.push_back("levelpic" + std::to_string(i));
  for (const std::string& k : keys) {
    const ArchiveEntry& e = Get(k);
    const int w = e.PatternWidth, h = e.PatternHeight;
    for (int p = 0; p < e.PatternCount; ++p) {
      for (int x = 0; x < w; ++x) {
        ASSERT_LE(Brightest(Px(e, p, x, 0)), 6) << k << " pattern " << p << " top";
        ASSERT_LE(Brightest(Px(e, p, x, h - 1)), 6) << k << " pattern " << p << " bottom";
      }
      for (int y = 0; y < h; ++y) {
        ASSERT_LE(Brightest(Px(e, p, 0, y)), 6) << k << " pattern " << p << " left";
        ASSERT_LE(Brightest(Px(e, p, w - 1, y)), 6) << k << " pattern " << p << " right";
      }
    }
  }
}

// The fog layer repeats left to right and fades out at the top and the bottom.
TEST_F(BuiltArchive, NebulaRepeatsSidewaysAndFadesVertically) {
  const ArchiveEntry& e = Get("nebula");
  const int w = e.PatternWidth, h = e.PatternHeight;
  double seam = 0, inner = 0;
  for (int y = 0; y < h; ++y) {
    seam += std::abs(Alpha(Px(e, 0, w - 1, y)) - Alpha(Px(e, 0, 0, y)));
    for (int x = 0; x + 1 < w; ++x) inner += std::abs(Alpha(Px(e, 0, x, y)) - Alpha(Px(e, 0, x + 1, y)));
  }
  EXPECT_LT(seam, 2.0 * inner / (w - 1) + h);
  for (int x = 0; x < w; ++x) {
    EXPECT_LE(Alpha(Px(e, 0, x, 0)), 8);
    EXPECT_LE(Alpha(Px(e, 0, x, h - 1)), 8);
  }
}

// Turned sprites are stored a quarter turn counter-clockwise; upright (turned back) the
// kestor stands on its feet at (-15, +15) and (+15, +15) from its centre, its top about 13
// pixels above the centre, with nothing above that.
TEST_F(BuiltArchive, KestorIsStoredTurnedWithItsFeetWhereTheProbesAre) {
  for (const char* key : {"Kestor", "kestor"}) {
    const ArchiveEntry& e = Get(key);
    ASSERT_EQ(e.PatternWidth, 32);
    // Upright pixel (x, y) is stored at (y, 31 - x).
    auto up = [&](int x, int y) { return Alpha(Px(e, 0, y, 31 - x)); };
    SCOPED_TRACE(key);
    EXPECT_GT(up(1, 30), 128);   // left foot
    EXPECT_GT(up(30, 30), 128);  // right foot
    EXPECT_GT(up(16, 4), 128);   // the top
    for (int x = 0; x < 32; ++x) EXPECT_LT(up(x, 1), 40) << "nothing above the top, x " << x;
    EXPECT_LT(up(16, 31), 40);   // open between the legs
    // Stored, the feet are on the right edge.
    EXPECT_GT(Alpha(Px(e, 0, 30, 1)), 128);
  }
}

TEST_F(BuiltArchive, CursorPointsFromItsTopLeftCorner) {
  const ArchiveEntry& e = Get("cursor");
  for (int p = 0; p < 2; ++p) {
    EXPECT_GT(Alpha(Px(e, p, 1, 1)), 100) << p;
    EXPECT_LT(Alpha(Px(e, p, 31, 31)), 10) << p;
    EXPECT_LT(Alpha(Px(e, p, 31, 0)), 10) << p;
  }
  // The two patterns differ (pointer over something clickable).
  EXPECT_NE(std::vector<uint32_t>(e.Pixels.begin(), e.Pixels.begin() + 1024),
            std::vector<uint32_t>(e.Pixels.begin() + 1024, e.Pixels.end()));
}

// The main menu's entries and flames live in the open bottom-right quarter; the pieces that
// border it must leave the entries' rows (from y 251) clear.
TEST_F(BuiltArchive, MainMenuLeavesTheEntriesOpen) {
  const ArchiveEntry& m3 = Get("menu3");
  for (int y = 251; y < 256; ++y)
    for (int x = 308 - 256; x < 436 - 256; ++x) EXPECT_LT(Alpha(Px(m3, 0, x, y)), 10) << x << "," << y;
  // The credit line's window and the level picture's screen are dark glass.
  for (int y = 86; y < 98; y += 4)
    for (int x = 300 - 256; x < 460 - 256; x += 8) EXPECT_LT(Brightest(Px(m3, 0, x, y)), 110);
  const ArchiveEntry& m2 = Get("menu2");
  for (int y = 12; y < 108; y += 6)
    for (int x = 34; x < 130; x += 6) EXPECT_LT(Brightest(Px(m2, 0, x, y)), 24) << x << "," << y;
}

}  // namespace
