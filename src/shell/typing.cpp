// Typing names: the keys typed in a tick as the keyboard's layout gives them, and a held key's repeat.
#include "shell/typing.h"

#include "platform/input.h"
#include "shell/helpers.h"
#include "shell/menu.h"

namespace {
// The last key typed, which repeats while it is held.
TypedKey g_last;

void TypeOne(std::string& text, bool& editing, std::size_t room, TypedKey key) {
  if (key.Char == '\b') {
    if (!text.empty()) text.pop_back();
  } else if (key.Char == '\r') {
    editing = false;
  } else if (TypableCharacter(key.Char) && text.size() < room) {
    text.push_back(key.Char);
  }
}
}  // namespace

bool TypableCharacter(char c) { return c == ' ' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

void TypeName(std::string& text, bool& editing, std::size_t room) {
  for (int i = 0; i < TypedCount() && editing; ++i) {
    const TypedKey key = Typed(i);
    if (key.Char == '\r' && KeyHold[keyEnter] != 0) continue;
    g_last = key;
    // A press starts the key's hold afresh, however closely it followed the last one.
    if (key.ScanCode > 0 && key.ScanCode < 256) KeyHold[key.ScanCode] = 0;
    TypeOne(text, editing, room, key);
  }
  if (TypedCount() == 0 && editing && g_last.ScanCode != 0 && KeyDown(g_last.ScanCode) &&
      KeyHold[g_last.ScanCode] == kFirstRepeat)
    TypeOne(text, editing, room, g_last);
}

void ResetTyping() { g_last = {}; }
