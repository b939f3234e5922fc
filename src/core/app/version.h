#pragma once
// Version numbers: a file version major.minor.release as one integer, minor and release padded
// to three digits (1.0.26 is 1000026). Used by the hook-library gate, macro file headers and the
// update check.
#include <cstdint>
#include <string>
#include <string_view>

namespace tv {

// "1.0.26" -> 1000026. Going from right to left every dot is removed and the digit group after
// it is padded with zeros to a multiple of three digits. 0 when the result is not an integer.
int32_t VersionNumberFromText(std::string_view text);

// 1000031 -> "1.0.31": groups of three digits from the right, leading zeros dropped.
std::string VersionTextFromNumber(int64_t number);

// The text major.minor.release of a VS_FIXEDFILEINFO: major = high word of the most significant
// version word, minor = its low byte, release = high word of the least significant word.
std::string FileVersionText(uint32_t fileVersionMS, uint32_t fileVersionLS);

// The program's own version as built.
std::string ProgramVersionText();
int32_t ProgramVersionNumber();

// The version of the hook library the program is built to work with.
int32_t RequiredHookVersionNumber();

}  // namespace tv
