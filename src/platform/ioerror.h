// The I/O error every file operation of the game reports.
#pragma once
#include <stdexcept>
#include <string>

// An I/O error: the operation stops at the failing step; the message names the file and the
// system's reason. The frame loop and start-up report it in an error box.
class IOError : public std::runtime_error {
 public:
  explicit IOError(const std::string& what) : std::runtime_error(what) {}
};

// The text of an I/O error on the file named Name: "I/O error on "name": reason".
std::string IOErrorText(const std::string& name, const std::string& reason);
