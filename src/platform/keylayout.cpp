// The fixed letter table typed names follow where the host has no keyboard layout of its own.
#include "platform/keylayout.h"

#include <cctype>

#include "platform/input.h"

// Space is checked before the table because it has no capital. Any code missing from the switch
// returns 0 at once: digits, punctuation or a number outside the set. So only the 26 letter codes
// reach the Shift step.
char LayoutCharacter(int scanCode, bool shift) {
  if (scanCode == keySpace) return ' ';
  char c = 0;
  switch (scanCode) {
    case 16: c = 'q'; break;
    case 17: c = 'w'; break;
    case 18: c = 'e'; break;
    case 19: c = 'r'; break;
    case 20: c = 't'; break;
    case 21: c = 'z'; break;
    case 22: c = 'u'; break;
    case 23: c = 'i'; break;
    case 24: c = 'o'; break;
    case 25: c = 'p'; break;
    case 30: c = 'a'; break;
    case 31: c = 's'; break;
    case 32: c = 'd'; break;
    case 33: c = 'f'; break;
    case 34: c = 'g'; break;
    case 35: c = 'h'; break;
    case 36: c = 'j'; break;
    case 37: c = 'k'; break;
    case 38: c = 'l'; break;
    case 44: c = 'y'; break;
    case 45: c = 'x'; break;
    case 46: c = 'c'; break;
    case 47: c = 'v'; break;
    case 48: c = 'b'; break;
    case 49: c = 'n'; break;
    case 50: c = 'm'; break;
    default: return 0;
  }
  // toupper takes the char through unsigned char so the call is defined for every char value; with
  // Shift, code 21 gives 'z' and then 'Z'.
  return shift ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
}
