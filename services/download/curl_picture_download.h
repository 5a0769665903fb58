// Picture download with libcurl (https://, and http:// where the device allows it) on a few worker
// threads of its own, decoded under limits (see picture_decoder.h) and handed back on the device's
// main thread. A slow transfer or decode holds one worker only, and each is bounded in time.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/picture_download.h"
#include "services/download/picture_decoder.h"

namespace services {

struct PictureDownloadLimits {
    std::size_t maxBytes = 4u << 20;  // a larger answer is refused as soon as it passes this
    long timeoutSeconds = 10;         // the whole transfer, connection included
    PictureDecodeLimits decode;       // what the decode may take once the bytes are in
    int workers = 3;                  // transfers and decodes under way at once
    // Headless runs: download() waits for the worker, so that the answer arrives exactly at the
    // next frame and runs repeat. The window leaves it off (the main thread never waits).
    bool answerNextFrame = false;
};

// The device's rule for plain http:// picture addresses (off unless a setting turns it on).
std::atomic<bool>& allowHttpPictures(platform::Device& device);

class CurlPictureDownload : public platform::PictureDownload {
public:
    // Pictures the device makes itself, by address prefix: `make` gets the rest of the address and
    // returns the picture's PNG bytes (none for an address it does not know). Never fetched.
    using OwnPictures = std::function<std::optional<std::vector<unsigned char>>(const std::string& rest)>;

    explicit CurlPictureDownload(platform::Device& device, PictureDownloadLimits limits = {});
    // Stops the workers: transfers and decodes under way are aborted and their answers never delivered.
    ~CurlPictureDownload() override;

    void download(const std::string& address,
                  std::function<void(const platform::PictureDownloadResult&)> done) override;

    // Set before the first download.
    void serveOwnPictures(std::string prefix, OwnPictures make);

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
    std::atomic<bool>& allowHttp_;
    std::string ownPrefix_;
    OwnPictures ownPictures_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::atomic<bool> cancel_{false};   // stopping_, for the decoders and transfers to poll
    std::vector<std::thread> workers_;  // last: they start once everything above is in place
};

// Makes the download for the device, owned by the device, and installs it (once; later calls
// return the first).
CurlPictureDownload& installPictureDownload(platform::Device& device, PictureDownloadLimits limits = {});

}  // namespace services
