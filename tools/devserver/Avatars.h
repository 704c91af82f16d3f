#pragma once
// Avatar pictures the asset host serves at /Dravik/avatars/<name>, drawn in code at start: a few
// small heads in PNG and JPEG, square and not, so clients can download and crop real pictures.

#include <cstdint>
#include <string>
#include <vector>

namespace devserver {

struct AvatarPicture {
    std::string name; // file name under /Dravik/avatars/, e.g. "a1.png"
    int width = 0;
    int height = 0;
    std::string contentType; // "image/png" or "image/jpeg"
    std::string bytes;       // the encoded file
};

// The fixed set, in order: a1.png 128x128, a2.png 96x96 (transparent outside a disc), a3.jpg
// 120x120, a4.png 200x120 and a5.jpg 90x150.
std::vector<AvatarPicture> makeAvatars();

// Encoders for the pictures above (libpng and libjpeg). rgba holds width * height * 4 bytes, row by
// row; the JPEG drops the alpha channel.
std::string encodePng(int width, int height, const std::vector<uint8_t>& rgba);
std::string encodeJpeg(int width, int height, const std::vector<uint8_t>& rgba, int quality = 90);

} // namespace devserver
