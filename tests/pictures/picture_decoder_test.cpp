// Decoding pictures from outside: sound PNG and JPEG come out as RGBA, and every hostile picture is
// refused (or decoded within its limits) without crashing, without memory in proportion to what
// it claims, and within the decode's time budget.
#include "services/download/picture_decoder.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <map>

#include "tests/pictures/hostile_pictures.h"

namespace {

long peakRssKiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

struct Decoded {
    std::optional<platform::Picture> picture;
    std::string error;
};

Decoded decode(const hostile::Bytes& bytes, const services::PictureDecodeLimits& limits = {}) {
    Decoded d;
    d.picture = services::decodePicture(bytes, "p", limits, d.error);
    return d;
}

TEST(PictureDecoder, SoundPicturesComeOutAsRgba) {
    const auto plain = decode(hostile::goodPng(9, 9));
    const auto interlaced = decode(hostile::goodPng(9, 9, true));
    ASSERT_TRUE(plain.picture) << plain.error;
    ASSERT_TRUE(interlaced.picture) << interlaced.error;
    EXPECT_EQ(plain.picture->width, 9);
    EXPECT_EQ(plain.picture->rgba[(9 * 2 + 3) * 4 + 0], 3 * 40);  // x = 3, y = 2: red x·40, green y·40
    EXPECT_EQ(plain.picture->rgba[(9 * 2 + 3) * 4 + 1], 2 * 40);
    EXPECT_EQ(plain.picture->rgba, interlaced.picture->rgba);
    for (const bool progressive : {false, true}) {
        const auto j = decode(hostile::encodedJpeg(100, 60, progressive));
        ASSERT_TRUE(j.picture) << j.error;
        EXPECT_EQ(j.picture->width, 100);
        EXPECT_EQ(j.picture->height, 60);
        EXPECT_EQ(j.picture->rgba.size(), 100u * 60u * 4u);
        EXPECT_EQ(j.picture->rgba[3], 255);
    }
    EXPECT_EQ(decode({'G', 'I', 'F', '8', '9', 'a'}).error, "not a PNG or JPEG picture");
    EXPECT_EQ(decode({}).error, "empty answer");
}

TEST(PictureDecoder, APictureThatUsesTablesItNeverDefinesGetsNoneOfThePreviousPicture) {
    const auto first = decode(hostile::smallJpeg());
    ASSERT_TRUE(first.picture) << first.error;
    EXPECT_EQ(first.picture->rgba[0], 128);
    const auto second = decode(hostile::smallJpeg(false));
    EXPECT_FALSE(second.picture);
    EXPECT_NE(second.error.find("not defined"), std::string::npos) << second.error;
}

TEST(PictureDecoder, HostilePicturesAreRefusedWithinTheirLimits) {
    // What each one must give: a picture of that width, or an error with that text.
    const std::map<std::string, std::pair<int, std::string>> expected = {
        {"huffman_300_symbols.jpg", {0, "Bogus Huffman table"}},
        {"png_1x1_inflates_1gib.png", {1, ""}},  // the one pixel; the rest is never inflated
        {"jpeg_347000_scans.jpg", {0, "too many scans"}},
        {"png_41_bytes_claims_2gib.png", {0, "cut short"}},
        {"png_65535_square.png", {0, "larger than 2048 on a side"}},
        {"jpeg_65500_square.jpg", {0, "larger than 2048 on a side"}},
        {"png_2048x2049.png", {0, "larger than 2048 on a side"}},
        {"png_ztxt_bomb.png", {2, ""}},  // the text is skipped, never inflated
        {"png_bad_header_crc.png", {0, "CRC error"}},
        {"jpeg_cut_short.jpg", {64, ""}},  // what is missing is filled in
    };
    const auto cases = hostile::hostilePictures();
    ASSERT_EQ(cases.size(), expected.size());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto want = expected.at(c.name);
        const long before = peakRssKiB();
        const auto d = decode(c.bytes);
        // The peak only grows: a decode that took hundreds of MiB shows here (as the old one did).
        EXPECT_LT(peakRssKiB() - before, 64 * 1024) << "KiB more at the peak";
        if (want.first > 0) {
            ASSERT_TRUE(d.picture) << d.error;
            EXPECT_EQ(d.picture->width, want.first);
        } else {
            EXPECT_FALSE(d.picture);
            EXPECT_NE(d.error.find(want.second), std::string::npos) << d.error;
        }
    }
}

TEST(PictureDecoder, TheTimeBudgetMemoryCapAndCancelStopADecode) {
    const auto png = hostile::goodPng(1500, 1500);
    const auto jpeg = hostile::encodedJpeg(1500, 1500, true);
    services::PictureDecodeLimits noTime;
    noTime.maxSeconds = 0;
    services::PictureDecodeLimits noMemory;
    noMemory.maxMemoryBytes = 1u << 20;
    services::PictureDecodeLimits tinyMemory;
    tinyMemory.maxMemoryBytes = 16u << 10;  // less than zlib's window
    std::atomic<bool> cancelled{true};
    services::PictureDecodeLimits cancel;
    cancel.cancel = &cancelled;
    services::PictureDecodeLimits fewPixels;
    fewPixels.maxPixels = 1000 * 1000;
    struct Case {
        const char* what;
        const hostile::Bytes& bytes;
        services::PictureDecodeLimits limits;
        std::string error;
    };
    const Case cases[] = {
        {"PNG out of time", png, noTime, "takes too long"},
        {"JPEG out of time", jpeg, noTime, "takes too long"},
        {"PNG cancelled", png, cancel, "cancelled"},
        {"JPEG cancelled", jpeg, cancel, "cancelled"},
        {"PNG over its memory", png, tinyMemory, "memory"},
        {"progressive JPEG over its memory", jpeg, noMemory, "damaged JPEG picture"},
        {"PNG of too many pixels", png, fewPixels, "has more than 1000000 pixels"},
        {"JPEG of too many pixels", jpeg, fewPixels, "has more than 1000000 pixels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto d = decode(c.bytes, c.limits);
        EXPECT_FALSE(d.picture);
        EXPECT_NE(d.error.find(c.error), std::string::npos) << d.error;
    }
    EXPECT_TRUE(decode(png).picture) << "each decodes within the usual limits";
    EXPECT_TRUE(decode(jpeg).picture);
}

}  // namespace
