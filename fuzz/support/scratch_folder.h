// A private folder for fuzz targets that read files: in memory (/dev/shm) where there is one, so
// that the flushes of atomic writes cost nothing, and removed when the process ends.
#pragma once

#include <string>

namespace fuzz {

// The folder of this process, made on first use ("<root>/ludo-fuzz-<pid>").
const std::string& scratchFolder();

}  // namespace fuzz
