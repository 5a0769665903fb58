// Picture download by address: fetches a picture and hands it back decoded, never run or stored.
#pragma once

#include <functional>
#include <string>

#include "platform/device.h"
#include "platform/picture.h"

namespace platform {

struct PictureDownloadResult {
    PictureRef picture;  // null on failure
    std::string error;   // why it failed (for the log)
    bool ok() const { return picture != nullptr; }
};

class PictureDownload {
public:
    virtual ~PictureDownload() = default;
    // Fetches `address` off the main thread; `done` runs once, on the main thread between frames.
    virtual void download(const std::string& address, std::function<void(const PictureDownloadResult&)> done) = 0;
};

// The picture download of a device (null: none installed; a download then fails).
inline PictureDownload*& pictureDownload(Device& device) {
    struct Slot {
        PictureDownload* p = nullptr;
    };
    return device.global<Slot>().p;
}

}  // namespace platform
