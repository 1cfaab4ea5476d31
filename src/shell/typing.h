// Typing names with the keyboard: every key typed in a tick, in order, and the repeat of a held key.
#pragma once
#include <cstddef>
#include <string>

// Whether C may be typed into a name: letters and Space.
bool TypableCharacter(char c);
// One tick of typing into Text, at most Room characters. Every key typed in the tick counts, in
// order: Backspace takes the last character, Enter ends the typing (Editing false; what follows
// it in the tick is not typed), a letter or Space is appended. An Enter whose KeyHold entry is
// not 0 belongs to what began the typing and is passed over. The last key typed, while still
// held, types again by the screen's key counters (KeyHold, see UpdateKeyHold), counted from its
// last press.
void TypeName(std::string& text, bool& editing, std::size_t room);
void ResetTyping();
