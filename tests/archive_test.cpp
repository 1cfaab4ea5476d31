// Tests of the graphics archive: round trips, and damaged, truncated or hostile files.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/archive.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary folder, made in SetUp and removed in TearDown, plus helpers
// that build repeatable entries and read or write a file's raw bytes.
class ArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name joins the run's random seed with the test's name, so each test of a run
    // works in a folder of its own.
    dir_ = fs::temp_directory_path() /
           ("kt_archive_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    fs::remove_all(dir_, ec);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Builds w*h*n pixels from Seed alone, so two calls with the same arguments give equal pixels;
  // RoundTrip compares a second Sample() against what was written and relies on that.
  static ArchiveEntry Entry(const std::string& key, int w, int h, int n, uint32_t seed) {
    ArchiveEntry e;
    e.Key = key;
    e.PatternWidth = w;
    e.PatternHeight = h;
    e.PatternCount = n;
    uint32_t s = seed;
    for (int i = 0; i < w * h * n; ++i) {
      // Every seventh pixel (i % 7 == 0) takes this generator's value; the others are a column
      // gradient with the top bit set, e.g. w 5, i 3 gives 0x80000000 | 3 * 0x010203 = 0x80030609.
      s = s * 1664525u + 1013904223u;
      // Smooth runs mixed with noise, as real images are: exercises the row filter.
      e.Pixels.push_back((i % 7 == 0) ? s : (0x80000000u | uint32_t(i % w) * 0x010203u));
    }
    return e;
  }
  std::vector<ArchiveEntry> Sample() const {
    // "Kestor" and "kestor" differ only in case and in size, which lets
    // KeysAreExactAndCaseSensitive tell which one a read returned.
    return {Entry("cursor", 32, 32, 2, 1), Entry("landscape0", 32, 256, 8, 2), Entry("Kestor", 5, 3, 1, 3),
            Entry("kestor", 7, 9, 3, 4)};
  }
  // Small enough that every truncation and every flipped byte can be tried.
  std::vector<ArchiveEntry> SmallSample() const {
    return {Entry("cursor", 3, 2, 2, 5), Entry("landscape0", 2, 3, 2, 6), Entry("K", 1, 1, 1, 7)};
  }
  std::string WriteSample(const std::string& name, bool small = false) const {
    std::string error;
    const std::string p = Path(name);
    // EXPECT rather than ASSERT, since an ASSERT cannot be used in a helper that returns a value;
    // a failed write is reported and the test goes on.
    EXPECT_TRUE(ArchiveWrite(p, small ? SmallSample() : Sample(), error)) << error;
    return p;
  }
  static std::vector<char> ReadAll(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    // Reads the whole file as bytes; a file that cannot be opened gives an empty vector.
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  }
  static void WriteAll(const std::string& p, const std::vector<char>& bytes) {
    // trunc makes a shorter write replace all of the earlier content of the reused t.vtd and
    // f.vtd.
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), std::streamsize(bytes.size()));
  }

  fs::path dir_;
};

TEST_F(ArchiveTest, RoundTripKeepsEveryEntryAndTheirOrder) {
  const std::string p = WriteSample("a.vtd");
  const auto sample = Sample();
  std::vector<ArchiveEntry> list;
  ASSERT_EQ(ArchiveList(p, list), arcOk);
  ASSERT_EQ(list.size(), sample.size());
  for (size_t i = 0; i < sample.size(); ++i) {
    EXPECT_EQ(list[i].Key, sample[i].Key);
    EXPECT_EQ(list[i].PatternWidth, sample[i].PatternWidth);
    EXPECT_EQ(list[i].PatternHeight, sample[i].PatternHeight);
    EXPECT_EQ(list[i].PatternCount, sample[i].PatternCount);
    // Listing gives the directory data only; no entry's pixels are decoded.
    EXPECT_TRUE(list[i].Pixels.empty());
    ArchiveEntry e;
    ASSERT_EQ(ArchiveRead(p, sample[i].Key, e), arcOk) << sample[i].Key;
    EXPECT_EQ(e.Key, sample[i].Key);
    EXPECT_EQ(e.PatternWidth, sample[i].PatternWidth);
    EXPECT_EQ(e.PatternHeight, sample[i].PatternHeight);
    EXPECT_EQ(e.PatternCount, sample[i].PatternCount);
    EXPECT_EQ(e.Pixels, sample[i].Pixels) << sample[i].Key;
  }
}

TEST_F(ArchiveTest, KeysAreExactAndCaseSensitive) {
  const std::string p = WriteSample("a.vtd");
  ArchiveEntry upper, lower, none;
  ASSERT_EQ(ArchiveRead(p, "Kestor", upper), arcOk);
  ASSERT_EQ(ArchiveRead(p, "kestor", lower), arcOk);
  EXPECT_NE(upper.PatternWidth, lower.PatternWidth);
  // Near misses: other case, a trailing space, a prefix, a longer key, the empty key and an absent
  // one.
  for (const char* missing : {"KESTOR", "kestor ", "landscape", "landscape00", "", "nebula"})
    EXPECT_EQ(ArchiveRead(p, missing, none), arcKeyNotFound) << missing;
  // After the failed reads, none holds no pixels.
  EXPECT_TRUE(none.Pixels.empty());
}

TEST_F(ArchiveTest, MissingOrUnreadableFiles) {
  ArchiveEntry e;
  std::vector<ArchiveEntry> list;
  EXPECT_EQ(ArchiveRead(Path("nothing.vtd"), "cursor", e), arcCannotOpen);
  EXPECT_EQ(ArchiveList(Path("nothing.vtd"), list), arcCannotOpen);
  // A folder opens as no file either.
  EXPECT_EQ(ArchiveRead(dir_.string(), "cursor", e), arcCannotOpen) << "a folder is not an archive";
}

TEST_F(ArchiveTest, GarbageAndShortFilesAreNotArchives) {
  // Empty, a three-byte prefix, 31 bytes (one short of the 32-byte header Forge builds), all zeros
  // and all 0xFF.
  const std::vector<std::vector<char>> files = {
      {},
      {'K', 'T', 'V'},
      std::vector<char>(31, 'x'),
      std::vector<char>(4096, '\0'),
      std::vector<char>(100000, '\xFF'),
  };
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string p = Path("g" + std::to_string(i));
    WriteAll(p, files[i]);
    ArchiveEntry e;
    std::vector<ArchiveEntry> list;
    EXPECT_EQ(ArchiveRead(p, "cursor", e), arcBadHeader) << i;
    EXPECT_EQ(ArchiveList(p, list), arcBadHeader) << i;
    EXPECT_TRUE(list.empty());
  }
  // Another format's file with a believable start.
  std::vector<char> png = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
  png.resize(2000, '\x01');
  WriteAll(Path("x.png"), png);
  ArchiveEntry e;
  EXPECT_EQ(ArchiveRead(Path("x.png"), "cursor", e), arcBadHeader);
}

TEST_F(ArchiveTest, EveryTruncationIsDetected) {
  const std::string p = WriteSample("a.vtd", true);
  const std::vector<char> full = ReadAll(p);
  const auto sample = SmallSample();
  // Every prefix of the file, from empty to one byte short.
  for (size_t len = 0; len < full.size(); ++len) {
    WriteAll(Path("t.vtd"), std::vector<char>(full.begin(), full.begin() + std::ptrdiff_t(len)));
    for (const ArchiveEntry& s : sample) {
      ArchiveEntry e;
      const int rc = ArchiveRead(Path("t.vtd"), s.Key, e);
      // An entry stored wholly before the cut may still be read, and then exactly.
      if (rc == arcOk) {
        EXPECT_EQ(e.Pixels, s.Pixels) << len;
      } else {
        // A cut file may only report a bad header or damage, never a missing key or an open
        // failure.
        EXPECT_TRUE(rc == arcBadHeader || rc == arcDamaged) << "length " << len << " code " << rc;
      }
    }
  }
}

TEST_F(ArchiveTest, EveryFlippedByteIsDetectedOrHarmless) {
  const std::string p = WriteSample("a.vtd", true);
  const std::vector<char> full = ReadAll(p);
  const auto sample = SmallSample();
  size_t detected = 0;
  for (size_t pos = 0; pos < full.size(); ++pos) {
    std::vector<char> bad = full;
    // XOR with a nonzero mask changes the byte whatever its value; one byte changes per pass.
    bad[pos] = char(bad[pos] ^ 0x5A);
    WriteAll(Path("f.vtd"), bad);
    bool any = false;
    for (const ArchiveEntry& s : sample) {
      ArchiveEntry e;
      const int rc = ArchiveRead(Path("f.vtd"), s.Key, e);
      if (rc == arcOk) {
        EXPECT_EQ(e.Pixels, s.Pixels) << "damage at " << pos << " went unnoticed in " << s.Key;
      } else {
        EXPECT_TRUE(rc == arcBadHeader || rc == arcDamaged) << pos;
        any = true;
      }
    }
    detected += any;
  }
  EXPECT_EQ(detected, full.size()) << "every byte of the file is covered by a check";
}

// Builds a file with valid checksums around a hand-made directory entry.
std::vector<char> Forge(uint32_t w, uint32_t h, uint32_t n, const std::vector<unsigned char>& data) {
  // Appends x as four bytes, least significant first.
  auto u32 = [](std::vector<unsigned char>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<unsigned char>(x >> (8 * i)));
  };
  // The directory entry starts with the key "huge", stored as its length 4 and then its
  // characters.
  std::vector<unsigned char> dir = {4, 'h', 'u', 'g', 'e'};
  u32(dir, w);
  u32(dir, h);
  u32(dir, n);
  // Data offset: 32 header bytes plus the 17 directory bytes so far plus the 12 for this field,
  // the size and the CRC, so 61, right after the directory.
  u32(dir, uint32_t(32 + dir.size() + 12));
  u32(dir, uint32_t(data.size()));
  u32(dir, uint32_t(crc32(0, data.data(), uInt(data.size()))));
  // The header is the 8-byte signature and five 32-bit fields, 28 bytes, and then the CRC of those
  // 28, for 32 in all.
  std::vector<unsigned char> head = {'K', 'T', 'V', 'T', 'D', '\r', '\n', 0x1A};
  u32(head, 1);
  u32(head, 1);
  u32(head, 32);
  u32(head, uint32_t(dir.size()));
  u32(head, uint32_t(crc32(0, dir.data(), uInt(dir.size()))));
  u32(head, uint32_t(crc32(0, head.data(), uInt(head.size()))));
  std::vector<char> out(head.begin(), head.end());
  out.insert(out.end(), dir.begin(), dir.end());
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

TEST_F(ArchiveTest, AbsurdSizesAreRefusedBeforeAllocating) {
  const std::vector<unsigned char> tiny = {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};
  struct Case {
    uint32_t W, H, N;
    int Expect;
  };
  // The first four cases must be refused from the sizes alone; the last two pass the size checks
  // and then fail while decoding the eight bytes.
  const Case cases[] = {
      {0, 16, 1, arcBadHeader},           // empty pattern
      {16, 16, 0, arcBadHeader},          // no pattern
      {100000, 1, 1, arcBadHeader},       // too wide
      {4096, 4096, 4096, arcBadHeader},   // 64 G pixels
      {4096, 4096, 1, arcDamaged},        // plausible size, but 8 bytes cannot hold it
      {4, 4, 1, arcDamaged},              // size fits, stream empty
  };
  for (const Case& c : cases) {
    WriteAll(Path("h.vtd"), Forge(c.W, c.H, c.N, tiny));
    ArchiveEntry e;
    EXPECT_EQ(ArchiveRead(Path("h.vtd"), "huge", e), c.Expect) << c.W << "x" << c.H << "x" << c.N;
    // A refused entry leaves no pixels behind.
    EXPECT_TRUE(e.Pixels.empty());
  }
}

TEST_F(ArchiveTest, WriterRefusesBadEntriesAndLeavesNoFile) {
  std::string error;
  auto bad = Sample();
  // A second "cursor" makes the key a duplicate; the error text must name it.
  bad.push_back(Entry("cursor", 2, 2, 1, 9));
  EXPECT_FALSE(ArchiveWrite(Path("dup.vtd"), bad, error));
  EXPECT_NE(error.find("cursor"), std::string::npos);
  EXPECT_FALSE(fs::exists(Path("dup.vtd")));

  ArchiveEntry wrong = Entry("wrong", 4, 4, 2, 1);
  // One pixel short of 4 * 4 * 2 = 32.
  wrong.Pixels.pop_back();
  EXPECT_FALSE(ArchiveWrite(Path("w.vtd"), {wrong}, error));
  // An empty key and a 64-character key are both refused, as is a path into a folder that does not
  // exist.
  EXPECT_FALSE(ArchiveWrite(Path("k.vtd"), {Entry("", 1, 1, 1, 1)}, error));
  EXPECT_FALSE(ArchiveWrite(Path("k.vtd"), {Entry(std::string(64, 'k'), 1, 1, 1, 1)}, error));
  EXPECT_FALSE(ArchiveWrite(Path("no/such/folder/a.vtd"), Sample(), error));

  // A failed write keeps the archive that was there.
  const std::string p = WriteSample("keep.vtd");
  // p already holds a good archive; after the refused write it must still read.
  EXPECT_FALSE(ArchiveWrite(p, bad, error));
  ArchiveEntry e;
  EXPECT_EQ(ArchiveRead(p, "landscape0", e), arcOk);
}

TEST_F(ArchiveTest, ErrorTextsAreDistinct) {
  const int codes[] = {arcCannotOpen, arcBadHeader, arcKeyNotFound, arcDamaged};
  for (int a : codes) {
    // Each code's text is longer than 10 characters and differs from every other code's.
    EXPECT_GT(std::string(ArchiveErrorText(a)).size(), 10u);
    for (int b : codes)
      if (a != b) {
        EXPECT_STRNE(ArchiveErrorText(a), ArchiveErrorText(b));
      }
  }
}

}  // namespace
