// kestor-assets: builds the game's data files and lists or previews the graphics archive.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/art.h"
#include "assets/builders.h"
#include "platform/archive.h"
#include "platform/pngio.h"

namespace {

// Prints the command forms to stderr; main calls it for any argument list it does not recognise
// and then returns 2.
void Usage() {
  std::fprintf(stderr,
               "usage: kestor-assets --build DIR           write data.vtd, the fonts, the audio,\n"
               "                                           campaign.cpm, the icons and the example\n"
               "                                           maps into DIR\n"
               "       kestor-assets --images DIR          write only data.vtd into DIR\n"
               "       kestor-assets --campaign DIR        write only campaign.cpm into DIR\n"
               "       kestor-assets --list FILE           list key, pattern width, height and count\n"
               "       kestor-assets --sheet FILE.png [--archive data.vtd] [--only PREFIX]\n"
               "                     [--zoom N] [--format 26] [--upright]\n"
               "                     [--crop X Y W H]\n"
               "                                           contact sheet of every image\n");
}

// Wall time since the given point in seconds, taken from the monotonic clock so that changes to
// the system clock do not skew the step timings.
double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Creates the folder and any missing parents; a folder that already exists counts as success, and
// failure is reported here so callers only return 1.
bool MakeFolder(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "kestor-assets: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
    return false;
  }
  return true;
}

// Runs every step even after an earlier one fails, so one run reports each failure; the exit code
// is 1 if any step failed.
int Build(const std::string& dir, bool imagesOnly) {
  if (!MakeFolder(dir)) return 1;
  bool ok = true;
  // The lambda times one builder, prints its outcome and folds it into ok, which is why all
  // builders share the signature bool(const std::string&).
  auto step = [&](const char* what, bool (*fn)(const std::string&)) {
    const auto t0 = std::chrono::steady_clock::now();
    const bool done = fn(dir);
    std::printf("kestor-assets: %s %s (%.2f s)\n", what, done ? "written" : "FAILED", Seconds(t0));
    ok = ok && done;
  };
  step("images", BuildImages);
  if (!imagesOnly) {
    step("fonts", BuildFonts);
    step("audio", BuildAudio);
    step("campaign", BuildCampaign);
    step("icons", BuildIcons);
    step("example maps", BuildExampleMaps);
  }
  return ok ? 0 : 1;
}

// Prints one line per archive entry: key, pattern width, pattern height and pattern count.
int List(const std::string& file) {
  std::vector<ArchiveEntry> entries;
  const int rc = ArchiveList(file, entries);
  if (rc != arcOk) {
    std::fprintf(stderr, "kestor-assets: %s: %s\n", file.c_str(), ArchiveErrorText(rc));
    return 1;
  }
  for (const ArchiveEntry& e : entries)
    std::printf("%s %d %d %d\n", e.Key.c_str(), e.PatternWidth, e.PatternHeight, e.PatternCount);
  return 0;
}

// Images the game draws additively are shown on black, the others on a checkerboard.
bool DrawnAdditively(const std::string& key) {
  // Matched as key prefixes, so any key that begins with one of these words also gets the black
  // background.
  const char* light[] = {"downfire", "bigfire", "cooling", "flare", "sun", "lensflare", "levelpic"};
  for (const char* l : light)
    if (key.rfind(l, 0) == 0) return true;
  return false;
}

// Sprites stored a quarter turn counter-clockwise (the game turns them upright); with --upright
// the sheet shows them as the game shows them.
bool StoredTurned(const std::string& key) {
  return key == "Kestor" || key == "Kestor_detail" || key == "kestor" || key == "oldkestor" ||
         key == "roink";
}

// Reduces a channel to 16 levels and spreads them back over 0 to 255, rounding to nearest: 200
// gives (3000+127)/255 = 12, then 12*17 = 204; 255 stays 255.
uint8_t Quantise4(uint32_t v) { return uint8_t(((v * 15 + 127) / 255) * 17); }

// Canvas of packed pixels in row-major order; Put ignores points outside the canvas, but Get does
// no bounds check, so callers must stay inside it.
struct Sheet {
  int W, H;
  std::vector<uint32_t> P;
  void Put(int x, int y, uint32_t c) {
    if (x >= 0 && y >= 0 && x < W && y < H) P[size_t(y) * W + x] = c;
  }
  uint32_t Get(int x, int y) const { return P[size_t(y) * W + x]; }
};

// Clamps each channel to 0 to 255 and packs it with red in the low byte and alpha fixed at 255,
// the same layout the archive pixels are read with below.
uint32_t Pack(float r, float g, float b) {
  auto c = [](float v) { return uint32_t(std::lround(std::min(255.f, std::max(0.f, v)))); };
  return 0xFF000000u | c(b) << 16 | c(g) << 8 | c(r);
}

// Draws text from an 11-point mask, blending each covered pixel toward (255, 230, 160) by its
// coverage, so edges that are half covered take half the tint.
void Label(Sheet& s, int x, int y, const std::string& text) {
  art::Mask m;
  if (!art::TextMask(art::Face::MonoBold, text, 11, m)) return;
  for (int j = 0; j < m.H; ++j)
    for (int i = 0; i < m.W; ++i) {
      const float a = m.At(i, j);
      const int px = x + i, py = y + j;
      if (a <= 0 || px < 0 || py < 0 || px >= s.W || py >= s.H) continue;
      const uint32_t d = s.Get(px, py);
      s.Put(px, py, Pack(float(d & 0xFF) * (1 - a) + 255 * a, float((d >> 8) & 0xFF) * (1 - a) + 230 * a,
                         float((d >> 16) & 0xFF) * (1 - a) + 160 * a));
    }
}

struct Crop {
  int X = 0, Y = 0, W = 0, H = 0;
};

int MakeSheet(const std::string& png, const std::string& archive, const std::string& only,
              int zoom, int format, bool upright, Crop crop) {
  std::vector<ArchiveEntry> list;
  int rc = ArchiveList(archive, list);
  if (rc != arcOk) {
    std::fprintf(stderr, "kestor-assets: %s: %s\n", archive.c_str(), ArchiveErrorText(rc));
    return 1;
  }
  std::vector<ArchiveEntry> entries;
  for (const ArchiveEntry& l : list) {
    // An empty prefix keeps every entry; otherwise only keys that start with it are kept.
    if (!only.empty() && l.Key.rfind(only, 0) != 0) continue;
    ArchiveEntry e;
    // The listing gives sizes only, so each kept entry is read again for its pixels; one failed
    // read aborts the whole sheet.
    rc = ArchiveRead(archive, l.Key, e);
    if (rc != arcOk) {
      std::fprintf(stderr, "kestor-assets: %s: %s: %s\n", archive.c_str(), l.Key.c_str(),
                   ArchiveErrorText(rc));
      return 1;
    }
    // Only square patterns are turned, because the rotation writes into a buffer of the same n by
    // n shape.
    if (upright && StoredTurned(e.Key) && e.PatternWidth == e.PatternHeight) {
      // Shown as the game shows them at its upright angle: turned a quarter clockwise.
      const int n = e.PatternWidth;
      std::vector<uint32_t> turned(e.Pixels.size());
      for (int p = 0; p < e.PatternCount; ++p)
        for (int y = 0; y < n; ++y)
          for (int x = 0; x < n; ++x)
            turned[size_t(p) * n * n + size_t(y) * n + x] =
                e.Pixels[size_t(p) * n * n + size_t(n - 1 - x) * n + y];
      e.Pixels = std::move(turned);
    }
    entries.push_back(std::move(e));
  }
  // Shelf layout: each entry is a block of its patterns side by side (wrapping) under its label.
  const int sheetW = std::max(1200, 0);
  const int gap = 4, labelH = 16, margin = 8;
  struct Place { int X, Y, Cols; };
  std::vector<Place> places;
  int x = margin, y = margin, shelfH = 0;
  for (const ArchiveEntry& e : entries) {
    const int pw = e.PatternWidth * zoom, ph = e.PatternHeight * zoom;
    // Example: 32-pixel patterns at zoom 2 give pw 64, so (1200 - 16) / 68 = 17 per row; 40
    // patterns then take 17 columns and 3 rows.
    const int perRow = std::max(1, (sheetW - 2 * margin) / (pw + gap));
    const int cols = std::min(e.PatternCount, perRow);
    const int rows = (e.PatternCount + cols - 1) / cols;
    // Reserves about 7 pixels a character for the key plus 12 characters for the size text, so a
    // block is never narrower than its label.
    const int labelW = 7 * int(e.Key.size() + 12);
    const int bw = std::max(cols * (pw + gap) - gap, labelW), bh = labelH + rows * (ph + gap) - gap;
    // Starts a new shelf when the block would pass the right margin; the x > margin test lets a
    // block wider than the sheet sit alone on its own shelf, where Put clips it.
    if (x + bw > sheetW - margin && x > margin) {
      x = margin;
      y += shelfH + 2 * gap;
      shelfH = 0;
    }
    places.push_back({x, y, cols});
    x += bw + 3 * gap;
    shelfH = std::max(shelfH, bh);
  }
  // The height is only known after the layout pass, taken from the last shelf's top plus its
  // tallest block.
  Sheet s{sheetW, y + shelfH + margin, {}};
  s.P.assign(size_t(s.W) * s.H, 0xFF303030u);
  for (size_t k = 0; k < entries.size(); ++k) {
    const ArchiveEntry& e = entries[k];
    const Place& pl = places[k];
    const bool dark = DrawnAdditively(e.Key);
    Label(s, pl.X, pl.Y, e.Key + " " + std::to_string(e.PatternWidth) + "x" +
                             std::to_string(e.PatternHeight) + "x" + std::to_string(e.PatternCount));
    for (int p = 0; p < e.PatternCount; ++p) {
      const int ox = pl.X + (p % pl.Cols) * (e.PatternWidth * zoom + gap);
      const int oy = pl.Y + labelH + (p / pl.Cols) * (e.PatternHeight * zoom + gap);
      for (int j = 0; j < e.PatternHeight * zoom; ++j)
        for (int i = 0; i < e.PatternWidth * zoom; ++i) {
          // Integer division by zoom repeats each source pixel in a zoom by zoom square, with no
          // smoothing.
          uint32_t c = e.Pixels[size_t(p) * e.PatternWidth * e.PatternHeight +
                                size_t(j / zoom) * e.PatternWidth + size_t(i / zoom)];
          uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF, a = c >> 24;
          // With format 26, all four channels, alpha included, are cut to 16 levels before
          // drawing, so the sheet shows that loss of precision.
          if (format == 26) r = Quantise4(r), g = Quantise4(g), b = Quantise4(b), a = Quantise4(a);
          float br, bg, bb;
          if (dark) {
            br = bg = bb = 0;
          } else {
            // The checker squares are 8 sheet pixels wide, whatever the zoom.
            const bool check = ((i / 8) + (j / 8)) % 2 == 0;
            br = bg = bb = check ? 120.f : 150.f;
          }
          if (dark) {
            // Additive images ignore alpha and add their colour to black, which Pack clamps at
            // 255.
            s.Put(ox + i, oy + j, Pack(br + float(r), bg + float(g), bb + float(b)));
          } else {
            // Other images are alpha-blended over the checkerboard.
            const float al = float(a) / 255.f;
            s.Put(ox + i, oy + j, Pack(br * (1 - al) + float(r) * al, bg * (1 - al) + float(g) * al,
                                       bb * (1 - al) + float(b) * al));
          }
        }
    }
  }
  if (crop.W > 0 && crop.H > 0) {
    // Only a part of the sheet, for close inspection.
    Sheet part{crop.W, crop.H, std::vector<uint32_t>(size_t(crop.W) * crop.H, 0xFF303030u)};
    for (int j = 0; j < crop.H; ++j)
      for (int i = 0; i < crop.W; ++i)
        if (crop.X + i < s.W && crop.Y + j < s.H) part.Put(i, j, s.Get(crop.X + i, crop.Y + j));
    s = std::move(part);
  }
  std::string error;
  if (!WritePng(png, s.W, s.H, s.P.data(), false, error)) {
    std::fprintf(stderr, "kestor-assets: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Each command other than --sheet needs exactly one argument; anything else falls through to
  // Usage.
  if (args.size() == 2 && args[0] == "--build") return Build(args[1], false);
  if (args.size() == 2 && args[0] == "--images") return Build(args[1], true);
  if (args.size() == 2 && args[0] == "--campaign")
    return MakeFolder(args[1]) && BuildCampaign(args[1]) ? 0 : 1;
  if (args.size() == 2 && args[0] == "--list") return List(args[1]);
  if (args.size() >= 2 && args[0] == "--sheet") {
    std::string archive = "data.vtd", only;
    int zoom = 1, format = 21;
    bool upright = false;
    Crop crop;
    // Options begin after the output PNG name in args[1]; an unknown option or a missing value
    // stops with exit code 2.
    for (size_t i = 2; i < args.size(); ++i) {
      const bool hasValue = i + 1 < args.size();
      if (args[i] == "--archive" && hasValue) {
        archive = args[++i];
      } else if (args[i] == "--only" && hasValue) {
        only = args[++i];
      } else if (args[i] == "--zoom" && hasValue) {
        // A non-numeric zoom reads as 0 and is raised to 1; values are kept between 1 and 8.
        zoom = std::max(1, std::min(8, std::atoi(args[++i].c_str())));
      } else if (args[i] == "--crop" && i + 4 < args.size()) {
        crop = {std::atoi(args[i + 1].c_str()), std::atoi(args[i + 2].c_str()),
                std::atoi(args[i + 3].c_str()), std::atoi(args[i + 4].c_str())};
        i += 4;
      } else if (args[i] == "--upright") {
        upright = true;
      } else if (args[i] == "--format" && hasValue) {
        format = std::atoi(args[++i].c_str());
      } else {
        Usage();
        return 2;
      }
    }
    // Falls back to the program's own folder only while the archive still has its default name and
    // no such file exists in the working folder.
    if (!std::filesystem::exists(archive) && argc > 0) {
      // Default: the archive next to this program (the build folder).
      const auto beside = std::filesystem::path(argv[0]).parent_path() / "data.vtd";
      if (archive == "data.vtd" && std::filesystem::exists(beside)) archive = beside.string();
    }
    return MakeSheet(args[1], archive, only, zoom, format, upright, crop);
  }
  Usage();
  return 2;
}

