// Picture download: what comes back decoded, and what is refused (size cap, schemes, non-pictures);
// the stand-in's own portraits, and a slow transfer that holds one worker only.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/headless/temp_folder.h"
#include "online/lobby/release_settings.h"
#include "platform/device.h"
#include "platform/device_services.h"
#include "services/download/curl_picture_download.h"
#include "services/hub/social_network.h"

namespace {

// The stream closes on return, so the file is complete when the caller uses it. Binary mode keeps
// the picture's bytes unchanged.
void writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Four bytes per pixel, all set to 200. The cast comes first so that the whole product is computed
// as std::size_t and not as int.
std::vector<unsigned char> png(int w, int h) {
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 4, 200);
    return platform::encodePng(px.data(), w, h);
}

struct Fetch {
    platform::Device device{platform::DeviceConfig{}};
    app::headless::TempFolder folder{"ludo-download-"};
    std::string file(const std::string& name) { return folder.path() + "/" + name; }
    std::string url(const std::string& name) { return "file://" + file(name); }
    explicit Fetch(bool allowHttp = true) { services::allowHttpPictures(device) = allowHttp; }

    // Downloads and steps the device until the answer arrives (5 s of real time at most).
    platform::PictureDownloadResult get(services::CurlPictureDownload& d, const std::string& address) {
        bool done = false;
        platform::PictureDownloadResult out;
        d.download(address, [&](const platform::PictureDownloadResult& r) {
            done = true;
            out = r;
        });
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Transfers take real time while answers are delivered by device.step, so the loop keeps
        // stepping until the callback has set done or the time is up.
        while (!done && std::chrono::steady_clock::now() < until) {
            device.step(1.0f / 30);
            // A short sleep leaves the processor to the download's workers and keeps the loop from
            // spinning.
            if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // On a time-out the test is marked as failed and the caller gets a default result, named
        // here by its address.
        EXPECT_TRUE(done) << address;
        return out;
    }
};

// A one-connection HTTP server on a free loopback port: answers with `response`, or stalls.
class OneShotHttp {
public:
    // The socket is bound and listening before the thread starts, so a client can connect as soon
    // as the constructor returns, even if accept has not been reached yet.
    explicit OneShotHttp(std::string response, bool stall = false) : response_(std::move(response)), stall_(stall) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zero-initialized, so the port is 0 and the system picks a free one. getsockname then
        // reads back which one it was, for use in url().
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        ::listen(fd_, 1);
        thread_ = std::thread([this] {
            const int c = ::accept(fd_, nullptr, nullptr);
            // accept fails when the destructor shuts the socket down before any client came; the
            // thread then simply ends.
            if (c < 0) return;
            char buf[2048];
            (void)::recv(c, buf, sizeof buf, 0);
            // A stalled server keeps the connection open for 2.5 s without a byte, then closes it.
            // In the other case MSG_NOSIGNAL matters: a client that has already hung up gives an
            // error from send and not a signal that would end the test program.
            if (stall_)
                std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            else
                (void)::send(c, response_.data(), response_.size(), MSG_NOSIGNAL);
            ::close(c);
        });
    }
    // The shutdown wakes a thread still waiting in accept, so it has to come before the join. If
    // the thread is in its stall, the join waits for the rest of the 2.5 s.
    ~OneShotHttp() {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        // A std::thread that is still joinable when destroyed ends the program, and the thread
        // also uses this object's members.
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/avatar.png"; }

private:
    std::string response_;
    bool stall_;
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// Content-Length is taken from the real body size. The body is copied by iterators, because a PNG
// contains zero bytes that would cut a C string short.
std::string httpOk(const std::vector<unsigned char>& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + std::string(body.begin(), body.end());
}

TEST(PictureDownload, DeliversADecodedPictureOnTheMainThreadAtTheNextFrame) {
    Fetch f;
    OneShotHttp server(httpOk(png(40, 30)));
    services::PictureDownloadLimits limits;
    // With this set, the answer must be there after one step, so the test needs no waiting loop.
    limits.answerNextFrame = true;
    services::CurlPictureDownload download(f.device, limits);
    bool done = false;
    platform::PictureDownloadResult got;
    download.download(server.url(), [&](const platform::PictureDownloadResult& r) {
        done = true;
        got = r;
    });
    EXPECT_FALSE(done) << "never inside the call";
    f.device.step(1.0f / 30);
    ASSERT_TRUE(done);
    ASSERT_TRUE(got.ok()) << got.error;
    EXPECT_EQ(got.picture->width, 40);
    EXPECT_EQ(got.picture->height, 30);
    // The decoded picture has four bytes per pixel, 40 * 30 * 4 = 4800, whatever the size of the
    // PNG was.
    EXPECT_EQ(got.picture->rgba.size(), 40u * 30u * 4u);
}

TEST(PictureDownload, OnlyHttpsAddressesAreFetchedAndPlainHttpOnlyWhereAllowed) {
    Fetch f(false);
    writeFile(f.file("a.png"), png(8, 8));
    services::CurlPictureDownload download(f.device);
    struct Case {
        std::string address;
        std::string errorHas;
    };
    const Case cases[] = {
        {f.url("a.png"), "must use https://"},  // a local file, or a FIFO that would block for good
        {"FILE://" + f.file("a.png"), "must use https://"},
        {"ftp://127.0.0.1/a.png", "must use https://"},
        {"dict://127.0.0.1/", "must use https://"},
        {"http://127.0.0.1:1/a.png", "plain http:// is not allowed"},
        {"https://", "names a host"},
        {"https://example.org/a b.png", "printable ASCII"},
        {"https://example.org/\x01.png", "printable ASCII"},
        {"https://example.org/" + std::string(3000, 'a'), "at most 2048"},
        {"not-an-address", "must use https://"},
        {"", "no picture address"},
    };
    for (const Case& c : cases) {
        const auto r = f.get(download, c.address);
        EXPECT_FALSE(r.ok()) << c.address;
        EXPECT_NE(r.error.find(c.errorHas), std::string::npos) << c.address << ": " << r.error;
    }
    // With the setting on, plain http:// is fetched (and fails here only for want of a server).
    services::allowHttpPictures(f.device) = true;
    // The download object is the one made while the setting was off, so this also shows that the
    // setting is read for each download and not once at construction.
    const auto r = f.get(download, "http://127.0.0.1:1/a.png");
    EXPECT_EQ(r.error.find("not allowed"), std::string::npos) << r.error;
}

TEST(PictureDownload, TheStandInsPortraitsAreDrawnNotFetched) {
    Fetch f(false);
    services::CurlPictureDownload download(f.device);
    download.serveOwnPictures(services::kSocialPictureScheme, services::socialPortraitForAddress);
    const auto mine = f.get(download, services::socialPictureAddress("local-3"));
    ASSERT_TRUE(mine.ok()) << mine.error;
    EXPECT_EQ(mine.picture->width, 200);
    // An id from an address must not act as a path: parent folders, a slash, an empty id and one
    // of 65 characters all end in the same "no such picture" answer.
    for (const std::string& bad : std::vector<std::string>{"../../etc/passwd", "", "a/b", std::string(65, 'x')}) {
        const auto r = f.get(download, services::socialPictureAddress(bad));
        EXPECT_FALSE(r.ok()) << bad;
        EXPECT_NE(r.error.find("no such picture"), std::string::npos) << r.error;
    }
}

TEST(PictureDownload, GoingAwayWithTransfersQueuedStopsWithoutWaitingForThem) {
    Fetch f;
    // Lives outside the inner block, so an answer delivered after the download object is gone
    // would still have a valid counter to change.
    int answers = 0;
    {
        // Destroyed at the end of the block with up to 20 requests outstanding, and no frame has
        // run by then.
        services::CurlPictureDownload download(f.device);
        download.serveOwnPictures(services::kSocialPictureScheme, services::socialPortraitForAddress);
        for (int i = 0; i < 20; ++i)
            download.download(services::socialPictureAddress("local-1"),
                              [&](const platform::PictureDownloadResult&) { ++answers; });
    }
    // Taken before the step below, to separate answers given during the calls or the destructor
    // from those a frame delivers.
    const int before = answers;
    f.device.step(1.0f / 30);
    EXPECT_EQ(before, 0) << "answers only ever run between frames";
    // Only an upper bound, because how many portraits were finished before the end of the block
    // depends on timing.
    EXPECT_LE(answers, 20);
}

TEST(PictureDownload, OverHttpAPictureArrivesAndAStalledOrOversizedAnswerIsCutOff) {
    Fetch f;
    services::PictureDownloadLimits limits;
    // Shorter than the server's stall of 2.5 s, so the time-out ends that transfer, and well
    // inside the 5 s that get() waits.
    limits.timeoutSeconds = 1;
    limits.maxBytes = 4000;
    services::CurlPictureDownload download(f.device, limits);
    {
        // Even uncompressed, the pixels take only 24 * 24 * 4 = 2304 bytes, so this picture stays
        // under the cap of 4000.
        OneShotHttp server(httpOk(png(24, 24)));
        const auto r = f.get(download, server.url());
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.picture->width, 24);
    }
    {
        OneShotHttp server(httpOk(png(400, 400)));  // far over 4000 bytes
        const auto r = f.get(download, server.url());
        EXPECT_FALSE(r.ok());
    }
    {
        OneShotHttp server("", true);
        const auto r = f.get(download, server.url());
        EXPECT_FALSE(r.ok()) << "the time-out ends a transfer that never answers";
    }
    {
        // Plain http is allowed in this test, so the first address is accepted and the refusal has
        // to happen when the redirect is followed.
        OneShotHttp server("HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\n\r\n");
        const auto r = f.get(download, server.url());
        EXPECT_FALSE(r.ok()) << "a redirect never leads to a local file";
        // An empty body would fail as well, so the message must mention the file scheme to show
        // that the redirect itself was refused.
        EXPECT_NE(r.error.find("file"), std::string::npos) << "refused for its scheme: " << r.error;
    }
}

TEST(PictureDownload, AStalledTransferHoldsOneWorkerAndTheOthersGoOn) {
    Fetch f;
    // Declared before download and therefore destroyed after it, so the server outlives the
    // transfer that is connected to it.
    OneShotHttp stalled("", true);
    services::PictureDownloadLimits limits;
    // Longer than the 2.5 s stall, so the time-out cannot free the worker early and make the test
    // pass for the wrong reason.
    limits.timeoutSeconds = 3;
    services::CurlPictureDownload download(f.device, limits);
    download.serveOwnPictures(services::kSocialPictureScheme, services::socialPortraitForAddress);
    bool slowDone = false;
    download.download(stalled.url(), [&](const platform::PictureDownloadResult&) { slowDone = true; });
    // get() steps the device while it waits, so the slow answer would be delivered here too if it
    // were ready. That makes the check of slowDone meaningful.
    const auto quick = f.get(download, services::socialPictureAddress("local-2"));
    EXPECT_TRUE(quick.ok()) << quick.error;
    EXPECT_FALSE(slowDone) << "the portrait came while the stalled transfer was still waiting";
}

TEST(SocialNetwork, NewUsersGetAPictureAndAreKeptInTheFolder) {
    app::headless::TempFolder folder{"ludo-social-"};
    std::string error;
    std::string id;
    {
        // The first network is gone before the second one is made, so whatever the second finds
        // must come from the folder.
        services::EmbeddedSocialNetwork network;
        ASSERT_TRUE(network.useFolder(folder.path(), error)) << error;
        id = network.createUser("Ravi", error);
        ASSERT_FALSE(id.empty()) << error;
        // Refused names give an empty id: no name at all, one of 41 characters, and one with a
        // line break.
        EXPECT_TRUE(network.createUser("", error).empty());
        EXPECT_TRUE(network.createUser(std::string(41, 'x'), error).empty());
        EXPECT_TRUE(network.createUser("bad\nname", error).empty());
        EXPECT_EQ(network.pictureUrl(id), services::socialPictureAddress(id));
    }
    services::EmbeddedSocialNetwork again;
    ASSERT_TRUE(again.useFolder(folder.path(), error)) << error;
    // An ASSERT, because the next line dereferences the result.
    ASSERT_TRUE(again.findByName("Ravi"));
    EXPECT_EQ(again.findByName("Ravi")->socialId, id);
    EXPECT_FALSE(again.issueAccessToken(id).empty());
}

}  // namespace

namespace {

TEST(SocialNetwork, AnyContentOfTheUsersFileEndsInAMessageNotAnAbort) {
    struct Case {
        const char* content;
        bool loads;
        std::size_t users;
    };
    // One entry with a wrong type rejects the whole file, so the good Ann beside a numeric name is
    // not kept. Elements that are not objects are skipped instead: of 1, "x", [] and Ann, only Ann
    // remains.
    const Case cases[] = {
        {R"([{"id": 5, "name": "Ann"}])", false, 0},
        {R"([{"id": "local-1", "name": ["Ann"]}])", false, 0},
        {R"([{"id": "local-1", "name": "Ann", "picture": null}])", false, 0},
        {R"([{"id": "local-1", "name": "Ann"}, {"id": "local-2", "name": 2}])", false, 0},
        {R"({"id": "local-1"})", false, 0},
        {"[{\"id\": \"local-1\", \"na", false, 0},
        {R"([1, "x", [], {"id": "local-1", "name": "Ann"}])", true, 1},
        // What earlier versions wrote: the portrait as a file of the folder.
        {R"([{"id": "local-1", "name": "Ann", "picture": "file:///old/social_pictures/local-1.png"}])", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        app::headless::TempFolder folder{"ludo-social-"};
        // Written and closed before useFolder reads it.
        std::ofstream(folder.path() + "/social_users.json") << c.content;
        services::EmbeddedSocialNetwork network;
        std::string error;
        EXPECT_EQ(network.useFolder(folder.path(), error), c.loads);
        if (!c.loads) {
            EXPECT_NE(error.find("social_users.json is damaged"), std::string::npos) << error;
        }
        // Checked for refused files too: a failed load must leave no users behind, not the ones
        // read before the damaged entry.
        EXPECT_EQ(network.users().size(), c.users);
        if (c.users) {
            EXPECT_EQ(network.pictureUrl("local-1").rfind("file://", 0), std::string::npos) << "drawn, not read";
        }
    }
}

}  // namespace

namespace {

TEST(PictureDownload, TheSettingsFileTurnsPlainHttpOn) {
    // Only the word true turns the setting on; "yes" and an empty file leave plain http off.
    for (const auto& [line, allowed] : std::vector<std::pair<std::string, bool>>{
             {"allowHttpPictures = true\n", true}, {"allowHttpPictures = yes\n", false}, {"", false}}) {
        SCOPED_TRACE(line);
        app::headless::TempFolder folder{"ludo-http-setting-"};
        std::ofstream(folder.path() + "/release_settings.cfg") << line;
        platform::DeviceConfig config;
        // The device finds the settings through its data folder, so the file is written there
        // before the device is built and the settings are loaded.
        config.dataFolder = folder.path();
        platform::Device device(config);
        lobby::loadReleaseSettings(device);
        EXPECT_EQ(services::allowHttpPictures(device).load(), allowed);
    }
}

}  // namespace
