// Map editor images: the value panel and the page panel with their buttons, the pressed buttons,
// the load/save panel and the title box.
#include <cmath>

#include "assets/art_ui.h"
#include "assets/images.h"

namespace {

using namespace art;
using namespace ui;

// One half of a rocker button (up or down) inside the pixel rectangle L..R x T..B (inclusive
// edges as the editor tests them): a metal key with an engraved triangle, or pressed: sunk,
// darker, the triangle lit green.
void RockerKey(Img& im, float l, float t, float r, float b, bool up, bool pressed) {
  Sdf key = [=](float x, float y) { return SdRect(x, y, l + 0.2f, t + 0.2f, r + 0.8f, b + 0.8f, 1.5f); };
  PaintIn(im, l - 1, t - 1, r + 2, b + 2, key, [&](float x, float y, float d) {
    Rgba c = pressed ? Mix(Hex(0x1E2226), Hex(0x2B3036), (y - t) / (b - t + 1))
                     : Mix(Hex(0x5A646E), Hex(0x3E454D), (y - t) / (b - t + 1));
    const float lit = Bevel(key, x, y, d, 1.f);
    const float k = pressed ? -lit : lit;  // a pressed key is lit from inside the hole
    return k > 0 ? Mix(c, kBevelLight, 0.6f * k) : Mix(c, kBevelDark, -0.7f * k);
  });
  const float cx = (l + r + 1) / 2 + (pressed ? 0.4f : 0.f), cy = (t + b + 1) / 2 + (pressed ? 0.4f : 0.f);
  const float s = std::min(r - l, b - t) * 0.32f;
  const std::vector<V2> tri = up ? std::vector<V2>{{cx, cy - s}, {cx + s * 1.3f, cy + s * 0.8f}, {cx - s * 1.3f, cy + s * 0.8f}}
                                 : std::vector<V2>{{cx - s * 1.3f, cy - s * 0.8f}, {cx + s * 1.3f, cy - s * 0.8f}, {cx, cy + s}};
  Sdf arrow = [tri](float x, float y) { return SdPolygon(x, y, tri); };
  PaintIn(im, l, t, r + 1, b + 1, arrow, [&](float, float, float) {
    return pressed ? Hex(0x7CFF9A) : Hex(0x1A1D20);
  });
  if (pressed) {
    PaintIn(im, l, t, r + 1, b + 1, [&](float x, float y) { return arrow(x, y) - 1.5f; },
            [&](float x, float y, float) { return WithAlpha(kPhosphor, 0.35f * SmoothStep(1.5f, 0.f, arrow(x, y))); });
  }
}

// A glass strip for one line of text.
void Readout(Img& im, Box b) {
  Sdf g = [=](float x, float y) { return SdRect(x, y, b.L, b.T, b.R, b.B, 3); };
  Glass(im, g, b, 1, 1, true);
  Recess(im, g, 1.2f, 0.6f, b);
}

// Value panel at (0, 0): three lines of text at (22, 25), (22, 62), (22, 99), each with an up
// key and a down key at x 105..120 (up: y 18..28, 56..66, 94..104; down: y 29..39, 67..77,
// 105..115).
Img ScreenLeft() {
  Img im(128, 128, 2);
  Sdf plate = [](float x, float y) { return SdRect(x, y, -20, -20, 126.5f, 124.5f, 10); };
  Plate(im, plate, {0, 0, 128, 126}, 901);
  const float tops[3] = {18, 56, 94};
  for (int i = 0; i < 3; ++i) {
    const float t = tops[i];
    Readout(im, {15, t + 1, 102, t + 22});
    // Socket behind the two keys.
    Sdf sock = [=](float x, float y) { return SdRect(x, y, 104, t - 1, 122, t + 23, 2.5f); };
    PaintIn(im, 102, t - 3, 124, t + 25, sock, [](float, float, float) { return Hex(0x0C0E10); });
    RockerKey(im, 105, t, 120, t + 10, true, false);
    RockerKey(im, 105, t + 11, 120, t + 21, false, false);
  }
  Etch(im, "1", 6, 23, 8, Hex(0x6E7A86), true);
  Etch(im, "2", 6, 61, 8, Hex(0x6E7A86), true);
  Etch(im, "3", 6, 99, 8, Hex(0x6E7A86), true);
  Screw(im, 7, 7, 2.2f, 0.4f);
  Screw(im, 7, 118, 2.2f, 1.1f);
  Screw(im, 118, 118, 2.2f, 0.2f);
  return Downsample(im);
}

// Page panel at (128, 0): page keys at x 136..151 (next y 18..28, previous y 29..39) and the
// page title at (155, 23).
Img ScreenRight() {
  Img im(128, 128, 2);
  Sdf plate = [](float x, float y) { return SdRect(x, y, -20, -20, 140, 54.5f, 10); };
  Plate(im, plate, {0, 0, 128, 56}, 902);
  Sdf sock = [](float x, float y) { return SdRect(x, y, 6, 17, 25, 42, 2.5f); };
  PaintIn(im, 4, 15, 27, 44, sock, [](float, float, float) { return Hex(0x0C0E10); });
  RockerKey(im, 8, 18, 23, 28, true, false);
  RockerKey(im, 8, 29, 23, 39, false, false);
  Readout(im, {26, 17, 122, 42});
  Etch(im, "PAGE", 6, 5, 8, Hex(0x6E7A86), true);
  Lamp(im, 116, 9, 2.2f, true, Hex(0x40FF70));
  return Downsample(im);
}

// Pressed keys, each a 32 x 32 pattern with the key where the editor draws it over the panel.
Img PressedKey(float l, float t, bool up) {
  Img im(32, 32, 4);
  RockerKey(im, l, t, l + 15, t + 10, up, true);
  return Downsample(im);
}

// Load/save panel at (383, 0): buttons at (403, 30) and (403, 76), 75 x 18, their captions
// drawn at 1.25 times the natural size from (403, 32) and (403, 79).
Img LoadSave() {
  Img im(128, 128, 2);
  Sdf plate = [](float x, float y) { return SdRect(x, y, 0.5f, -20, 148, 110.5f, 10); };
  Plate(im, plate, {0, 0, 128, 112}, 903);
  for (float t : {26.f, 72.f}) {
    Sdf key = [=](float x, float y) { return SdRect(x, y, 14, t, 110, t + 26, 4); };
    Sdf face = [=](float x, float y) { return SdRect(x, y, 16.5f, t + 2.5f, 107.5f, t + 23.5f, 2.5f); };
    Plate(im, key, {14, t, 110, t + 26}, 904, 0.6f, 1.5f, 1.2f);
    Glass(im, face, {16.5f, t + 2.5f, 107.5f, t + 23.5f}, 0.85f, 1, true);
    Recess(im, face, 1.2f, 0.6f, {16.5f, t + 2.5f, 107.5f, t + 23.5f});
  }
  Etch(im, "MAP FILE", 16, 8, 9, Hex(0x6E7A86), true);
  Lamp(im, 100, 13, 2.6f, true);
  Screw(im, 8, 101, 2.2f, 0.9f);
  Screw(im, 119, 101, 2.2f, 0.3f);
  return Downsample(im);
}

// The title box (two 64 x 32 halves, drawn at 1.125 times natural size from (246, 0) and
// (318, 1)): a small caption above a text field; the title is centred on x 318 at y 20. The
// right half is drawn one screen pixel lower by the editor, so its content sits 8/9 of a unit
// higher here and the two halves meet without a step.
Img NameInput(int half) {
  Img im(64, 32, 4);
  const float shift = half == 1 ? -8.f / 9.f : 0.f;
  const float ox = half == 1 ? -64.f : 0.f;
  Sdf plate = [=](float x, float y) { return SdRect(x - ox, y - shift, 1, -20, 127, 31.4f, 7); };
  Sdf field = [=](float x, float y) { return SdRect(x - ox, y - shift, 8, 11, 120, 30, 3); };
  Plate(im, plate, {ox, -20 + shift, ox + 128, 32}, 905);
  Glass(im, field, {ox + 8, 11 + shift, ox + 120, 30 + shift}, 1, 1, true);
  Recess(im, field, 1.2f, 0.6f, {ox + 8, 11 + shift, ox + 120, 30 + shift});
  if (half == 0) Etch(im, "TITLE", 10, 1.5f, 8, Hex(0x6E7A86), true);
  return Downsample(im);
}

}  // namespace

void AddEditorJobs(std::vector<ImageJob>& jobs) {
  jobs.push_back({"ed_screen_left", [] { return EntryList{MakeEntry("ed_screen_left", {ScreenLeft()})}; }});
  jobs.push_back({"ed_screen_right", [] { return EntryList{MakeEntry("ed_screen_right", {ScreenRight()})}; }});
  // Drawn at (97, 9) over the key at (105, 18) and so on: the key sits at these offsets.
  jobs.push_back({"arrows", [] {
                    return EntryList{MakeEntry("ard1", {PressedKey(7, 11, false)}),
                                     MakeEntry("aru1", {PressedKey(8, 9, true)}),
                                     MakeEntry("ard2", {PressedKey(10, 12, false)}),
                                     MakeEntry("aru2", {PressedKey(9, 10, true)})};
                  }});
  jobs.push_back({"load_save", [] { return EntryList{MakeEntry("load_save", {LoadSave()})}; }});
  jobs.push_back({"nameinput", [] { return EntryList{MakeEntry("nameinput", {NameInput(0), NameInput(1)})}; }});
}
