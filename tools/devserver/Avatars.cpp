/*
 * Draws a fixed set of simple heads pixel by pixel and encodes them in memory as PNG or JPEG
 * files. makeAvatars walks a table of sizes and colours, has drawHead fill an RGBA buffer and
 * passes it to the encoder the row asks for. Both encoders take the same tightly packed buffer and
 * throw when its size disagrees with the dimensions or the library fails. libjpeg reports errors
 * through a long jump, which is kept inside one helper so that no C++ object is skipped.
 */
#include "devserver/Avatars.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>
#include <png.h>

namespace devserver {

namespace {

struct Rgba {
    uint8_t r, g, b, a;
};

struct Look {
    Rgba background, skin, shirt;
    bool disc; // transparent outside the inscribed disc
};

// A head and shoulders centred in the picture, scaled to its shorter side.
std::vector<uint8_t> drawHead(int w, int h, const Look& look) {
    // The cast comes first so the product is computed in size_t rather than int.
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    const double s = std::min(w, h);
    const double cx = w / 2.0, headY = h * 0.42, r = s * 0.22;
    auto inEllipse = [](double x, double y, double ex, double ey, double rx, double ry) {
        double dx = (x - ex) / rx, dy = (y - ey) / ry;
        return dx * dx + dy * dy <= 1;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Tests the pixel's centre, not its corner, which keeps the shapes symmetric around
            // cx.
            double fx = x + 0.5, fy = y + 0.5;
            // Later shapes overwrite earlier ones, so the order of the tests is the order of
            // painting: background, shirt, head, eyes, mouth.
            Rgba c = look.background;
            // The shirt's centre lies below the picture, so only its top shows: at 128 by 128 the
            // centre is at y = 143.36 and the shoulders start at 89.6.
            if (inEllipse(fx, fy, cx, h + s * 0.12, s * 0.38, s * 0.42)) c = look.shirt;
            if (inEllipse(fx, fy, cx, headY, r, r * 1.1)) c = look.skin;
            for (double side : {-1.0, 1.0})
                if (inEllipse(fx, fy, cx + side * r * 0.4, headY - r * 0.1, r * 0.13, r * 0.13))
                    c = Rgba{40, 30, 30, 255};
            if (inEllipse(fx, fy, cx, headY + r * 0.45, r * 0.35, r * 0.1)) c = Rgba{150, 50, 60, 255};
            // This has to be the last test, so that it also cuts off the parts of the shirt
            // outside the disc.
            if (look.disc && !inEllipse(fx, fy, w / 2.0, h / 2.0, s / 2, s / 2)) c = Rgba{0, 0, 0, 0};
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    return px;
}

// mgr must stay the first member: libjpeg keeps a pointer to it, and jpegFail casts that pointer
// back to the whole struct to find the jump buffer.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// libjpeg expects error_exit not to return, and its default one ends the process; the jump goes
// back to jpegCompress instead.
void jpegFail(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

// Only plain locals between setjmp and longjmp; the caller turns false into an exception.
bool jpegCompress(int width, int height, const uint8_t* rgb, int quality, unsigned char** out,
                  unsigned long* size) {
    jpeg_compress_struct cinfo;
    JpegError err;
    // The error manager is in place before the compressor is created, since creation itself may
    // report an error through it.
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    // setjmp gives 0 on the direct call; a library error lands here again with 1, frees the
    // compressor's memory and reports failure.
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    // The library allocates the output buffer and stores it through out; the caller has to release
    // it with free.
    jpeg_mem_dest(&cinfo, out, size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // next_scanline is advanced by the write call, so it serves as the loop counter. The cast
        // is needed because the row type is not const, although compression just reads the pixels.
        JSAMPROW row = const_cast<JSAMPROW>(rgb + static_cast<size_t>(cinfo.next_scanline) * width * 3);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

std::string encodePng(int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4)
        throw std::invalid_argument("encodePng: size and pixels disagree");
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    std::string png;
    // Asked once for the size, then written.
    if (png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) {
        png.resize(size);
        if (!png_image_write_to_memory(&image, png.data(), &size, 0, rgba.data(), 0, nullptr)) png.clear();
        png.resize(size);
    }
    if (png.empty()) throw std::runtime_error(std::string("encodePng: ") + image.message);
    return png;
}

std::string encodeJpeg(int width, int height, const std::vector<uint8_t>& rgba, int quality) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4)
        throw std::invalid_argument("encodeJpeg: size and pixels disagree");
    std::vector<uint8_t> rgb;
    rgb.reserve(static_cast<size_t>(width) * height * 3);
    // Copies three of each four bytes. Pixels that drawHead made transparent are stored as 0, 0, 0
    // and would turn black here; the table below uses the disc with PNG alone.
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
    unsigned char* out = nullptr;
    unsigned long size = 0;
    bool ok = jpegCompress(width, height, rgb.data(), quality, &out, &size);
    std::string jpeg = ok && out ? std::string(reinterpret_cast<char*>(out), size) : std::string();
    // Released before the throw, so a failed compression does not leak a partly filled buffer;
    // free accepts a null pointer.
    std::free(out);
    if (!ok) throw std::runtime_error("encodeJpeg: the JPEG library failed");
    return jpeg;
}

// The position in the table matters as well as the name, because DevServer::avatarUrl picks a
// picture by index. An encoder's exception passes on to the caller.
std::vector<AvatarPicture> makeAvatars() {
    struct Spec {
        const char* name;
        int w, h;
        bool jpeg;
        Look look;
    } specs[] = {
        {"a1.png", 128, 128, false, {{70, 130, 200, 255}, {240, 200, 160, 255}, {200, 60, 60, 255}, false}},
        {"a2.png", 96, 96, false, {{90, 180, 110, 255}, {200, 150, 110, 255}, {60, 60, 160, 255}, true}},
        {"a3.jpg", 120, 120, true, {{220, 170, 60, 255}, {250, 215, 180, 255}, {40, 120, 90, 255}, false}},
        {"a4.png", 200, 120, false, {{150, 90, 190, 255}, {170, 120, 90, 255}, {230, 230, 230, 255}, false}},
        {"a5.jpg", 90, 150, true, {{60, 60, 70, 255}, {235, 190, 150, 255}, {220, 140, 40, 255}, false}},
    };
    std::vector<AvatarPicture> out;
    for (const auto& s : specs) {
        std::vector<uint8_t> px = drawHead(s.w, s.h, s.look);
        // One flag chooses both the content type and the encoder, so the two agree; the file
        // name's extension is written by hand and has to match.
        out.push_back({s.name, s.w, s.h, s.jpeg ? "image/jpeg" : "image/png",
                       s.jpeg ? encodeJpeg(s.w, s.h, px) : encodePng(s.w, s.h, px)});
    }
    return out;
}

} // namespace devserver
