// Pictures: RGBA8 images made by code, shared by name through the device's picture bank.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Device;

struct Picture {
    std::string name;
    int width = 0, height = 0;
    // Row-major, 4 bytes a pixel: r, g, b, a (straight alpha).
    std::vector<uint8_t> rgba;
    // Optional nine-slice borders in pixels (left, top, right, bottom): corners keep their size
    // when the picture is stretched.
    int sliceL = 0, sliceT = 0, sliceR = 0, sliceB = 0;
};
using PictureRef = std::shared_ptr<const Picture>;

class PictureBank {
public:
    explicit PictureBank(Device& device);

    // Generators are registered at start-up; a picture is made on first use and then shared.
    void addGenerator(std::string name, std::function<Picture()> make);
    // As addGenerator, for a picture held elsewhere too (a process-wide cache): the bank shares it
    // instead of keeping a copy of its own.
    void addSharedGenerator(std::string name, std::function<PictureRef()> make);
    void add(std::string name, PictureRef picture);
    bool has(std::string_view name) const;
    // The picture, or null with a log line naming it when nothing of that name exists.
    PictureRef get(std::string_view name);

private:
    struct Entry {
        std::string name;
        std::function<PictureRef()> make;
        PictureRef made;
    };
    Device& device_;
    std::vector<Entry> entries_;
};

}  // namespace platform
