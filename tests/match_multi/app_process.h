// Other programs of the build started by a test: standard output and error into a file, and
// reading what they wrote.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace match_multi {

// Starts `args` (the program's path first) with standard output and error into the file `out`;
// its process id.
pid_t spawn(const std::vector<std::string>& args, const std::string& out);
// The whole file (empty when it cannot be read).
std::string slurp(const std::string& path);
// Each line of `text` holding `marker`, from the marker on.
std::vector<std::string> linesWith(const std::string& text, const std::string& marker);

}  // namespace match_multi
