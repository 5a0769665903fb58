// Picture download: what comes back decoded, and what is refused (size cap, schemes, non-pictures).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/headless/temp_folder.h"
#include "platform/device.h"
#include "platform/device_services.h"
#include "services/download/curl_picture_download.h"
#include "services/hub/social_network.h"

namespace {

void writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    // Binary mode matters for picture data: in text mode some platforms rewrite line-feed bytes,
    // which would damage the PNG.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<unsigned char> png(int w, int h) {
    // Four bytes per pixel, all 200, so 40 x 30 needs 4800 bytes. The cast comes before the
    // multiplication so that the product is computed in size_t, not int.
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 4, 200);
    return platform::encodePng(px.data(), w, h);
}

struct Fetch {
    platform::Device device{platform::DeviceConfig{}};
    app::headless::TempFolder folder{"ludo-download-"};
    std::string file(const std::string& name) { return folder.path() + "/" + name; }
    std::string url(const std::string& name) { return "file://" + file(name); }

    // Downloads and steps the device until the answer arrives (5 s of real time at most).
    platform::PictureDownloadResult get(services::CurlPictureDownload& d, const std::string& address) {
        bool done = false;
        platform::PictureDownloadResult out;
        d.download(address, [&](const platform::PictureDownloadResult& r) {
            done = true;
            out = r;
        });
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Answers are handed over by device.step, so the loop has to keep stepping and cannot just
        // wait. The short sleep gives the transfer time to progress, and the steady clock keeps
        // the limit right if the system time changes.
        while (!done && std::chrono::steady_clock::now() < until) {
            device.step(1.0f / 30);
            if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // A timeout marks the test as failed but still returns a default result, so the caller's
        // own checks run too.
        EXPECT_TRUE(done) << address;
        return out;
    }
};

TEST(PictureDownload, DeliversADecodedPictureOnTheMainThreadAtTheNextFrame) {
    Fetch f;
    writeFile(f.file("a.png"), png(40, 30));
    services::PictureDownloadLimits limits;
    // With this set, a single step must bring the answer. That is why the test steps once and does
    // not poll as Fetch::get does.
    limits.answerNextFrame = true;
    services::CurlPictureDownload download(f.device, limits);
    bool done = false;
    platform::PictureDownloadResult got;
    download.download(f.url("a.png"), [&](const platform::PictureDownloadResult& r) {
        done = true;
        got = r;
    });
    // An answer from inside download() would reach the caller before it had finished its own work
    // after the call.
    EXPECT_FALSE(done) << "never inside the call";
    f.device.step(1.0f / 30);
    ASSERT_TRUE(done);
    ASSERT_TRUE(got.ok()) << got.error;
    EXPECT_EQ(got.picture->width, 40);
    EXPECT_EQ(got.picture->height, 30);
    EXPECT_EQ(got.picture->rgba.size(), 40u * 30u * 4u);
}

TEST(PictureDownload, RefusesWhatIsNotAPictureTooLargeMissingOrOfAnotherScheme) {
    Fetch f;
    writeFile(f.file("big.png"), png(300, 300));
    writeFile(f.file("wide.png"), png(600, 10));
    // The file exists and can be read, so only its content can be the reason for the refusal.
    writeFile(f.file("script.sh"), {'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h', '\n'});
    services::PictureDownloadLimits limits;
    limits.maxBytes = 2000;
    limits.maxSide = 512;
    services::CurlPictureDownload download(f.device, limits);
    struct Case {
        std::string address;
        // Empty means any error text will do. It is still required to be non-empty, so a refusal
        // without a reason fails the test.
        std::string errorHas;
    };
    const Case cases[] = {
        {f.url("script.sh"), "not a PNG or JPEG"},
        {f.url("missing.png"), ""},
        {"ftp://127.0.0.1/a.png", ""},
        {"dict://127.0.0.1/", ""},
        {"not an address", ""},
    };
    for (const Case& c : cases) {
        const auto r = f.get(download, c.address);
        EXPECT_FALSE(r.ok()) << c.address;
        EXPECT_FALSE(r.error.empty()) << c.address;
        if (!c.errorHas.empty()) {
            EXPECT_NE(r.error.find(c.errorHas), std::string::npos) << r.error;
        }
    }
    // A picture over the byte cap is cut off during the transfer.
    services::PictureDownloadLimits small;
    // Only the byte cap is tightened here and the other limits keep their defaults, so the error
    // text has to name the 200 bytes.
    small.maxBytes = 200;
    services::CurlPictureDownload capped(f.device, small);
    const auto big = f.get(capped, f.url("big.png"));
    EXPECT_FALSE(big.ok());
    EXPECT_NE(big.error.find("larger than 200 bytes"), std::string::npos) << big.error;
    // A picture wider than the side limit is refused before it is decoded.
    const auto wide = f.get(download, f.url("wide.png"));
    EXPECT_FALSE(wide.ok());
    // 600 is over the limit of 512 while the height is only 10, so one side alone is enough. The
    // message also shows that the file was not stopped by the 2000-byte cap.
    EXPECT_NE(wide.error.find("larger than 512"), std::string::npos) << wide.error;
}

TEST(PictureDownload, GoingAwayWithTransfersQueuedStopsWithoutWaitingForThem) {
    Fetch f;
    writeFile(f.file("a.png"), png(8, 8));
    int answers = 0;
    {
        // The inner block destroys the downloader right after 20 requests, with no device step in
        // between. The counter lives outside the block because the callbacks refer to it.
        services::CurlPictureDownload download(f.device);
        for (int i = 0; i < 20; ++i)
            download.download(f.url("a.png"), [&](const platform::PictureDownloadResult&) { ++answers; });
    }
    // No frame has run yet, so this must be 0 however many transfers had already finished. The
    // step that follows may deliver some answers or none, but not more than one per request.
    const int before = answers;
    f.device.step(1.0f / 30);
    EXPECT_EQ(before, 0) << "answers only ever run between frames";
    EXPECT_LE(answers, 20);
}

TEST(SocialNetwork, NewUsersGetAPictureAndAreKeptInTheFolder) {
    app::headless::TempFolder folder{"ludo-social-"};
    std::string error;
    std::string id;
    {
        // The first network is gone at the end of this block, so the second can know the user only
        // from the folder.
        services::EmbeddedSocialNetwork network;
        ASSERT_TRUE(network.useFolder(folder.path(), error)) << error;
        id = network.createUser("Ravi", error);
        ASSERT_FALSE(id.empty()) << error;
        EXPECT_TRUE(network.createUser("", error).empty());
        EXPECT_TRUE(network.createUser(std::string(41, 'x'), error).empty());
        EXPECT_TRUE(network.createUser("bad\nname", error).empty());
        const std::string url = network.pictureUrl(id);
        // rfind with position 0 looks only at the start of the text, so a result of 0 means the
        // prefix is there. It is an ASSERT because substr(7) below cuts off exactly those seven
        // characters.
        ASSERT_EQ(url.rfind("file://", 0), 0u);
        std::string decodeError;
        std::ifstream in(url.substr(7), std::ios::binary);
        const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
        const auto picture = services::decodePicture(bytes, "p", 4096, decodeError);
        ASSERT_TRUE(picture) << decodeError;
        EXPECT_EQ(picture->width, 200);
    }
    services::EmbeddedSocialNetwork again;
    ASSERT_TRUE(again.useFolder(folder.path(), error)) << error;
    ASSERT_TRUE(again.findByName("Ravi"));
    EXPECT_EQ(again.findByName("Ravi")->socialId, id);
    // The reopened network must do more than list the user: it can also issue a token, so a stored
    // user can still log in.
    EXPECT_FALSE(again.issueAccessToken(id).empty());
}

}  // namespace
