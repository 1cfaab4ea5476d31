// Headless host.
#include "platform/host_headless.h"

#include <cstdio>

// Caption in brackets, then the text, on stderr.
void HeadlessHost::ShowError(const std::string& caption, const std::string& text) {
  std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
}
