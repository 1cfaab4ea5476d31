// The narrow system interface the program runs on: display, input events, audio output, dialogs, clock.
// Two backends: the SDL host (a real window) and the headless host (virtual clock, no devices).
#pragma once
#include <string>

class Canvas;

class Host {
 public:
  virtual ~Host() = default;
  // Opens the display (window or full screen). Returns 0, or an error code with its text.
  virtual int OpenDisplay(bool fullscreen, std::string& errorText) = 0;
  virtual void CloseDisplay() = 0;
  virtual void Present(const Canvas& canvas) = 0;
  // Opens keyboard and mouse. False when input cannot be had.
  virtual bool OpenInput() = 0;
  virtual void CloseInput() = 0;
  // Delivers pending window events to the input state; returns false once the window was closed.
  virtual bool PumpEvents() = 0;
  // Opens an audio output that pulls from SoundMix. False when there is no audio device.
  virtual bool OpenAudio() = 0;
  virtual void CloseAudio() = 0;
  // A modal message box with the error icon and one OK button.
  virtual void ShowError(const std::string& caption, const std::string& text) = 0;
  // Seconds on a monotonic clock.
  virtual double Now() = 0;
};
