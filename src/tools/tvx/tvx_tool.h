#pragma once
// The tvx command line: dump, json, build, check.
#include <ostream>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace tv::tvx {

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitNotWellFormed = 1;
inline constexpr int kExitError = 2;  // usage, unreadable input, invalid JSON, failed write

int RunTvx(const std::vector<std::u16string>& args, std::ostream& out, std::ostream& err,
           FileSystem& fs);

}  // namespace tv::tvx
