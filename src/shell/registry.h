// Registration of screens, headless entry points, state dump sections and state resets.
// Each module registers itself with a static Registration object in its own source file.
#pragma once

class JsonOut;

using RoutineFn = void (*)();
using DumpFn = void (*)(JsonOut& out);

void RegisterScreen(int mode, RoutineFn process, RoutineFn render);
void RegisterEntry(const char* name, RoutineFn enter);
void RegisterStateDump(DumpFn dump);
void RegisterReset(RoutineFn reset);

// Dispatch on ScreenMode: modes without routines do nothing.
void DispatchProcess();
void DispatchRender();
// Runs a named entry; false when no such name is registered.
bool RunEntry(const char* name);
bool HasEntry(const char* name);
void DumpState(JsonOut& out);
// Zero-fills all program-wide state through every registered reset (tests, a fresh start).
void ResetProgramState();

struct Registration {
  template <typename F>
  explicit Registration(F f) { f(); }
};
