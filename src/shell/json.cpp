// JSON writer.
#include "shell/json.h"

#include <cmath>
#include <cstdio>

// needComma_ is set after each complete value and cleared after a key or an opening bracket. That
// way Separate writes a comma only between siblings: Int("a", 1) then Int("b", 2) gives
// "a":1,"b":2.
void JsonOut::Separate() {
  if (needComma_) text_ += ',';
  needComma_ = false;
}

// The flag is cleared after the colon so the value that follows is not preceded by a comma.
void JsonOut::Key(std::string_view key) {
  Separate();
  RawStr(key);
  text_ += ':';
  needComma_ = false;
}

void JsonOut::BeginObjectValue() {
  Separate();
  text_ += '{';
  needComma_ = false;
}

void JsonOut::BeginArrayValue() {
  Separate();
  text_ += '[';
  needComma_ = false;
}

// A closing bracket completes a value, so the next sibling at the outer level gets its comma.
void JsonOut::EndObject() {
  text_ += '}';
  needComma_ = true;
}

void JsonOut::EndArray() {
  text_ += ']';
  needComma_ = true;
}

void JsonOut::RawInt(int64_t v) {
  Separate();
  text_ += std::to_string(v);
  needComma_ = true;
}

void JsonOut::RawUInt(uint64_t v) {
  Separate();
  text_ += std::to_string(v);
  needComma_ = true;
}

void JsonOut::RawReal(double v) {
  Separate();
  if (!std::isfinite(v)) {
    text_ += "null";  // JSON has no NaN or infinity
  } else {
    char buf[64];
    // Nine significant digits are enough to give back any float exactly.
    std::snprintf(buf, sizeof buf, "%.9g", v);
    text_ += buf;
  }
  needComma_ = true;
}

void JsonOut::RawBool(bool v) {
  Separate();
  text_ += v ? "true" : "false";
  needComma_ = true;
}

void JsonOut::RawStr(std::string_view v) {
  Separate();
  text_ += '"';
  for (unsigned char c : v) {
    if (c == '"' || c == '\\') {
      text_ += '\\';
      text_ += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      text_ += buf;
    } else if (c >= 0x80) {
      // Windows-1252 text: emit the Latin-1 code point as UTF-8 (close enough for a dump).
      text_ += static_cast<char>(0xC0 | (c >> 6));
      text_ += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      text_ += static_cast<char>(c);
    }
  }
  text_ += '"';
  needComma_ = true;
}
