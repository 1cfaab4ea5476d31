// Headless host: no window and no devices; a virtual clock the runner advances; message boxes go to stderr.
#pragma once
#include <string>
#include "platform/host.h"

class HeadlessHost : public Host {
 public:
  int OpenDisplay(bool, std::string&) override { return 0; }
  void CloseDisplay() override {}
  void Present(const Canvas&) override { ++framesPresented; }
  bool OpenInput() override { return true; }
  void CloseInput() override {}
  bool PumpEvents() override { return true; }
  // A silent output: the runner mixes and discards, so positions advance with the virtual clock.
  // Without it (audio false) the game meets a machine with no sound device.
  bool OpenAudio() override { return audio; }
  void CloseAudio() override {}
  void ShowError(const std::string& caption, const std::string& text) override;
  double Now() override { return now; }

  double now = 0.0;
  long framesPresented = 0;
  bool audio = true;
};
