// The fuzz targets' scratch folder.
#include "fuzz/support/scratch_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace fuzz {

namespace {
// A function-local static builds this folder on the first call and its destructor deletes the tree
// at normal process exit, so callers share one path.
struct Folder {
    std::string path;
    Folder() {
        std::error_code ec;
        std::filesystem::path root = std::filesystem::is_directory("/dev/shm", ec)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        path = (root / ("ludo-fuzz-" + std::to_string(::getpid()))).string();
        // Process ids are reused, so a run that died without cleaning up may have left files under
        // this name.
        std::filesystem::remove_all(path, ec);
        std::filesystem::create_directories(path);
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};
}  // namespace

const std::string& scratchFolder() {
    static const Folder folder;
    return folder.path;
}

}  // namespace fuzz
