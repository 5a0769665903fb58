// Picture download in a web page: the browser's fetch (emscripten_fetch) in place of libcurl, with
// the same address rules, size cap, time-out and decoding as the desktop's CurlPictureDownload, and
// its own pictures by address prefix. Answers are handed over between frames.
#pragma once

#include <memory>
#include <string>

#include "services/download/curl_picture_download.h"

struct emscripten_fetch_t;

namespace services {

class FetchPictureDownload : public platform::PictureDownload {
public:
    using OwnPictures = CurlPictureDownload::OwnPictures;

    FetchPictureDownload(platform::Device& device, PictureDownloadLimits limits);
    ~FetchPictureDownload() override;

    void download(const std::string& address,
                  std::function<void(const platform::PictureDownloadResult&)> done) override;
    void serveOwnPictures(std::string prefix, OwnPictures make);

private:
    struct Job;
    static void finished(emscripten_fetch_t* fetch);
    void answer(std::function<void(const platform::PictureDownloadResult&)> done,
                platform::PictureDownloadResult result);

    platform::Device& device_;
    PictureDownloadLimits limits_;
    std::string ownPrefix_;
    OwnPictures ownPictures_;
    std::shared_ptr<bool> alive_;
};

// Makes the download for the device, owned by the device, and installs it (once; later calls
// return the first).
FetchPictureDownload& installFetchPictureDownload(platform::Device& device, PictureDownloadLimits limits = {});

}  // namespace services
