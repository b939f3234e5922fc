#pragma once
// Shortening a text (a path) to a length by putting "…" into it, keeping its start up to a
// separator and its end from a separator on where they fit.
#include <stdexcept>
#include <string>
#include <string_view>

namespace tv {

// Thrown when the head and tail lengths leave no room for the "…".
class ShortenTextError : public std::invalid_argument {
 public:
  ShortenTextError() : std::invalid_argument("Wrong minimum values!") {}
};

// A text of at most `maxLength` characters comes back unchanged. Otherwise the result keeps at
// least `headLength` characters at the start and `tailLength` at the end: with tailLength 0
// only the start, with headLength 0 only the end. The tail starts at the last occurrence of one
// of `separators` that leaves at least tailLength characters after it and room for the head;
// the head grows to use the room left and ends after the last separator met while growing.
// Throws ShortenTextError when headLength + tailLength exceed maxLength - 1.
std::u16string ShortenText(std::u16string_view text, int maxLength, int headLength,
                           std::u16string_view separators, int tailLength);

}  // namespace tv
