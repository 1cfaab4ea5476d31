// Registration tables: screen routines by mode, headless entries, state dump sections, resets.
#include "shell/registry.h"

#include <cstring>

#include "shell/json.h"
#include "shell/shell.h"

namespace {
// One pair of routines per mode; an unregistered mode keeps null pointers, and dispatch skips it.
struct ScreenRoutines {
  RoutineFn process;
  RoutineFn render;
};
constexpr int kModes = 17;
// Plain arrays: zero-initialised before any registration runs.
ScreenRoutines g_screens[kModes];
struct Entry {
  const char* name;
  RoutineFn enter;
};
// Fixed capacities: registrations beyond 32 entries, 32 dumps or 64 resets are dropped without
// notice.
Entry g_entries[32];
int g_entryCount;
DumpFn g_dumps[32];
int g_dumpCount;
RoutineFn g_resets[64];
int g_resetCount;
}  // namespace

void RegisterScreen(int mode, RoutineFn process, RoutineFn render) {
  if (mode >= 0 && mode < kModes) g_screens[mode] = {process, render};
}

// Only the name pointer is stored, so the string must stay alive for as long as entries are looked
// up.
void RegisterEntry(const char* name, RoutineFn enter) {
  if (g_entryCount < 32) g_entries[g_entryCount++] = {name, enter};
}

void RegisterStateDump(DumpFn dump) {
  if (g_dumpCount < 32) g_dumps[g_dumpCount++] = dump;
}

void RegisterReset(RoutineFn reset) {
  if (g_resetCount < 64) g_resets[g_resetCount++] = reset;
}

void DispatchProcess() {
  const int32_t mode = ScreenMode;
  if (mode >= 0 && mode < kModes && g_screens[mode].process) g_screens[mode].process();
}

void DispatchRender() {
  const int32_t mode = ScreenMode;
  if (mode >= 0 && mode < kModes && g_screens[mode].render) g_screens[mode].render();
}

// The first entry whose name matches wins; a name registered twice runs only the earlier one.
bool RunEntry(const char* name) {
  for (int i = 0; i < g_entryCount; ++i)
    if (std::strcmp(g_entries[i].name, name) == 0) {
      g_entries[i].enter();
      return true;
    }
  return false;
}

bool HasEntry(const char* name) {
  for (int i = 0; i < g_entryCount; ++i)
    if (std::strcmp(g_entries[i].name, name) == 0) return true;
  return false;
}

// Sections are written in registration order, each adding its own keys to the object the caller
// has opened.
void DumpState(JsonOut& out) {
  for (int i = 0; i < g_dumpCount; ++i) g_dumps[i](out);
}

void ResetProgramState() {
  for (int i = 0; i < g_resetCount; ++i) g_resets[i]();
}
