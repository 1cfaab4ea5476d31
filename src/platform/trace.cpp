// Event trace hook.
#include "platform/trace.h"

namespace {
TraceFn g_hook = nullptr;
}

void SetTraceHook(TraceFn fn) { g_hook = fn; }

// Events are dropped silently while no hook has been set.
void TraceEvent(std::string_view event) {
  if (g_hook) g_hook(event);
}
