// Short strings with a length byte, the way records and files store them.
#pragma once
#include <cstdint>
#include <string>

// A length byte (0..N), then N character bytes; bytes past the length have no meaning.
template <int N>
struct TShortString {
  uint8_t Length;
  char Chars[N];
  std::string Str() const { return std::string(Chars, Length > N ? N : Length); }
  void Set(const std::string& s) {
    Length = static_cast<uint8_t>(s.size() > N ? N : s.size());
    for (int i = 0; i < Length; ++i) Chars[i] = s[i];
  }
};
