// The screen table, the screen switch and the per-tick and per-frame dispatch.
#include "shell/screens.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/input.h"
#include "platform/trace.h"

int32_t ScreenMode;

namespace {
// Plain array: zero before anything is installed.
TScreen g_screens[kModeCount];

// A slot counts as installed only when Process is set; InstallScreens accepts no record without
// Process and Render.
const TScreen* Find(int32_t mode) {
  if (mode < 0 || mode >= kModeCount || g_screens[mode].Process == nullptr) return nullptr;
  return &g_screens[mode];
}
}  // namespace

void InstallScreens(const TScreen* screens, int count) {
  // Every slot is cleared first, so a second call replaces the whole table.
  for (TScreen& s : g_screens) s = TScreen{};
  for (int i = 0; i < count; ++i) {
    const TScreen& s = screens[i];
    // A slot that already has Process means the mode appeared earlier in the same table.
    if (s.Mode < 0 || s.Mode >= kModeCount || g_screens[s.Mode].Process || !s.Process || !s.Render) {
      std::fprintf(stderr, "screen table: mode %d is out of range, repeated or incomplete\n",
                   static_cast<int>(s.Mode));
      std::abort();
    }
    g_screens[s.Mode] = s;
  }
}

// The trace and the input latch happen only on a real change; setting the same mode again is
// silent.
void SetScreenMode(int32_t mode) {
  if (mode != ScreenMode) {
    TraceEvent("mode " + std::to_string(mode));
    // Keys and clicks act on the screen where they were pressed.
    InputLatchHeld();
  }
  ScreenMode = mode;
}

// Leave receives the new mode and Enter the old one. ScreenMode changes last, so both routines
// still see the old mode as active.
void SwitchScreen(int32_t mode) {
  const int32_t from = ScreenMode;
  if (const TScreen* current = Find(from); current && current->Leave) current->Leave(mode);
  const TScreen* next = Find(mode);
  if (!next) {
    const std::string report = "no screen for mode " + std::to_string(mode);
    TraceEvent(report);
    std::fprintf(stderr, "%s\n", report.c_str());
  } else if (next->Enter) {
    next->Enter(from);
  }
  SetScreenMode(mode);
}

// There is no Leave, since no screen has run yet; Enter gets the current ScreenMode as its From.
void StartScreen(int32_t mode) {
  if (const TScreen* next = Find(mode); next && next->Enter) next->Enter(ScreenMode);
  SetScreenMode(mode);
}

// Find gives null for modes outside the table and for empty slots, so those modes run nothing.
void DispatchProcess() {
  if (const TScreen* s = Find(ScreenMode)) s->Process();
}

void DispatchRender() {
  if (const TScreen* s = Find(ScreenMode)) s->Render();
}
