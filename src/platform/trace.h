// Optional event trace (used by the headless runner): sounds, message boxes, files written, modes.
#pragma once
#include <string_view>

using TraceFn = void (*)(std::string_view event);
void SetTraceHook(TraceFn fn);
// Sends one event line (without the tick number) to the hook, if any.
void TraceEvent(std::string_view event);
