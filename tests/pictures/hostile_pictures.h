// Pictures made to break decoders, built byte by byte (nothing here is downloaded): each one is a
// kind of file a player could put behind their avatar address.
#pragma once

#include <string>
#include <vector>

namespace hostile {

using Bytes = std::vector<unsigned char>;

// A PNG chunk: length, type, data and CRC.
Bytes pngChunk(const char type[4], const Bytes& data);
// An 8-bit RGBA PNG of w × h whose image data is `idat` (already zlib-compressed) in one chunk.
Bytes pngWithData(unsigned w, unsigned h, const Bytes& idat);
// A sound w × h RGBA PNG (made with zlib, filter 0), optionally interlaced.
Bytes goodPng(unsigned w, unsigned h, bool interlaced = false);

// A baseline 8 × 8 grey JPEG, every pixel 128, with or without its quantisation and Huffman tables.
Bytes smallJpeg(bool withTables = true);
// A JPEG made by libjpeg-turbo's encoder (progressive or baseline), for sound input of any size.
Bytes encodedJpeg(unsigned w, unsigned h, bool progressive);

struct Case {
    std::string name;  // also its file name in the fuzz seeds
    Bytes bytes;
};

// The hostile pictures: a Huffman table of more than 256 symbols, a 1 × 1 PNG that inflates to 1 GiB,
// a JPEG of 347 000 scans, a 41-byte PNG whose data chunk claims 2 GiB, sides past the limits, and
// damaged chunks. (The picture with undefined tables is smallJpeg(false), read after smallJpeg().)
std::vector<Case> hostilePictures();

}  // namespace hostile
