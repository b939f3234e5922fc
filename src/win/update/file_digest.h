#pragma once
// SHA-256 and size of a file with the system's hash provider, read through a handle the caller
// holds: the program hashes its download with it, and tvinst hashes the setup through the very
// handle that keeps the file unchanged until the setup has started.
#include <windows.h>

#include <optional>
#include <string>

#include "update/update_check.h"

namespace tv {

// Reads the whole file from its start.
std::optional<FileDigest> HandleDigest(HANDLE file);
// Opens the file for reading (others may only read it meanwhile) and hashes it.
std::optional<FileDigest> FileDigestOf(const std::u16string& file);

}  // namespace tv
