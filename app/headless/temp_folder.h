// A fresh folder under the system's temporary directory, removed with everything in it at the end.
#pragma once

#include <string>

namespace app::headless {

class TempFolder {
public:
    // Makes "<tmp>/<prefix>XXXXXX" with a unique suffix; throws std::runtime_error when it cannot.
    explicit TempFolder(const std::string& prefix = "ludo-");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace app::headless
