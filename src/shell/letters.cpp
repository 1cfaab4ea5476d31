// The letters typed into the game's text boxes, by keyboard scan code.
#include "shell/letters.h"

namespace {
// Scan codes 16..50: the three rows of letter keys; 0 where a key types no letter.
constexpr char kLetters[] = "qwertzuiop\0\0\0\0asdfghjkl\0\0\0\0\0yxcvbnm";
constexpr int kFirstLetterKey = 16;
}  // namespace

char LetterOfKey(int scanCode) {
  const int i = scanCode - kFirstLetterKey;
  return i >= 0 && i < static_cast<int>(sizeof kLetters) - 1 ? kLetters[i] : '\0';
}
