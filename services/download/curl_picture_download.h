// Picture download with libcurl (file://, http://, https://) on a worker thread of its own, decoded
// with stb_image and handed back on the device's main thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/picture_download.h"

namespace services {

struct PictureDownloadLimits {
    std::size_t maxBytes = 4u << 20;  // a larger answer is refused as soon as it passes this
    long timeoutSeconds = 10;         // the whole transfer, connection included
    int maxSide = 2048;               // pixels; a larger picture is refused before it is decoded
    // Headless runs: download() waits for the worker, so that the answer arrives exactly at the
    // next frame and runs repeat. The window leaves it off (the main thread never waits).
    bool answerNextFrame = false;
};

// Decodes PNG or JPEG bytes into a picture named `name`; none, with `error` set, for anything else,
// a damaged file or a side over `maxSide`.
std::optional<platform::Picture> decodePicture(const std::vector<unsigned char>& bytes, const std::string& name,
                                               int maxSide, std::string& error);

class CurlPictureDownload : public platform::PictureDownload {
public:
    explicit CurlPictureDownload(platform::Device& device, PictureDownloadLimits limits = {});
    // Stops the worker: a transfer under way is aborted and its answer is never delivered.
    ~CurlPictureDownload() override;

    void download(const std::string& address,
                  std::function<void(const platform::PictureDownloadResult&)> done) override;

private:
    struct Job {
        std::string address;
        std::function<void(const platform::PictureDownloadResult&)> done;
        std::shared_ptr<std::promise<void>> posted;  // set once the answer is posted (answerNextFrame)
    };
    void run();
    platform::PictureDownloadResult fetch(const std::string& address);

    platform::Device& device_;
    PictureDownloadLimits limits_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread worker_;  // last: starts once everything above is in place
};

// Makes the download for the device, owned by the device, and installs it (once; later calls
// return the first).
platform::PictureDownload& installPictureDownload(platform::Device& device, PictureDownloadLimits limits = {});

}  // namespace services
