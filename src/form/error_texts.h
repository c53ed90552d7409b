#pragma once
// What a system error means to the user, in Italian and Latin-1, for the notices of every file
// read and save: one row per error number, so no notice shows a bare number.

#include <span>
#include <string>

namespace vlt {

struct ErrorText {
  int error;
  const char* text;
  const char* reading = nullptr;  // when a read says it otherwise
};

extern const std::span<const ErrorText> kErrorTexts;

// The row's text of `error` (its reading text for a read, where it has one). strerror follows
// the locale and its encoding, so the program's own words stand in for it; an error of no row
// says it is unexpected, with its number.
std::string error_text(int error, bool writing);
bool known_error(int error);

}  // namespace vlt
