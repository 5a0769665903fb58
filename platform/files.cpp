// File helpers of the engine: atomic replacement and setting a damaged file aside.
#include "platform/detail/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace platform::files {

namespace {
// The folder part of a path, for opening the folder itself: "a/b.txt" gives "a", "/b.txt" gives
// "/", and a bare "b.txt" gives ".".
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}
}  // namespace

// Writes a sibling temporary file, flushes it, then renames it over `path`. Up to the rename the
// old file is untouched, so a failure leaves the previous contents in place, with the reason in
// `error`.
bool writeAtomically(const std::string& path, std::string_view bytes, unsigned mode, std::string& error) {
    // It sits in the same folder because a rename cannot cross file systems. The name is fixed, so
    // two writers of one path must not overlap.
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) {
        error = "cannot create " + temp + ": " + std::strerror(errno);
        return false;
    }
    ::fchmod(fd, static_cast<mode_t>(mode));  // the umask must not widen nor narrow it
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the bytes; `done` moves on by what was accepted and the
        // loop offers the rest. An interrupted call is simply repeated.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = "cannot write " + temp + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // The contents must reach the disk before the rename does, or a crash could leave the final
    // name on an incomplete file.
    if (::fsync(fd) != 0) {
        error = "cannot flush " + temp + ": " + std::strerror(errno);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    // A full disk or a lost quota may show only now (NFS reports it at close).
    if (::close(fd) != 0) {
        error = "cannot finish " + temp + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself must reach the disk too.
    const int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // By now the new file is in place, so a folder that cannot be opened does not turn the result
    // into a failure.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// An empty result with `missing` false means the file is there but could not be read; an empty
// file is a success and gives an empty string.
std::optional<std::string> readAll(const std::string& path, bool& missing) {
    missing = false;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        missing = true;
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
}

// Renames the file to the first free name, so earlier damaged copies are kept: with ".damaged-1"
// taken, it becomes ".damaged-2". Returns the new path, or an empty string when the rename fails
// or all 9999 names are taken.
std::string setAside(const std::string& path) {
    for (int n = 1; n < 10000; ++n) {
        const std::string candidate = path + ".damaged-" + std::to_string(n);
        std::error_code ec;
        if (std::filesystem::exists(candidate, ec)) continue;
        if (::rename(path.c_str(), candidate.c_str()) == 0) return candidate;
        return "";
    }
    return "";
}

}  // namespace platform::files
