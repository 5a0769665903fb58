// File helpers of the engine: atomic replacement and setting a damaged file aside.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::files {

// Writes `bytes` to `path` through a temporary file in the same folder, flushed to disk and then
// renamed over the old file, so a crash leaves either the old or the new file, never half of one.
// `mode` is the permission of the new file. On failure returns false and says why in `error`.
bool writeAtomically(const std::string& path, std::string_view bytes, unsigned mode, std::string& error);

// The whole file, or nothing when it does not exist (`missing` set) or cannot be read.
std::optional<std::string> readAll(const std::string& path, bool& missing);

// Renames `path` to "<path>.damaged-<n>" with the first free n; returns the new name ("" on failure).
std::string setAside(const std::string& path);

}  // namespace platform::files
