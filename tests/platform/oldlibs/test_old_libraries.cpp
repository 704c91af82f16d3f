// Run with libcurl and SDL_mixer stand-ins that are too old (LD_LIBRARY_PATH finds them first):
// the opener refuses them with the versions in the reason, requests fail with it and sounds play
// silently.
#include "platform/app/Trace.h"
#include "platform/media/Sound.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using namespace platform;

TEST(OldLibraries, RequestsFailWithTheReasonAndNothingElseOfLibcurlIsUsed) {
    std::optional<HttpError> error;
    auto h =
        HttpClient::get("http://127.0.0.1:9/x", {nullptr, nullptr, [&](const HttpError& e) { error = e; }});
    EXPECT_FALSE(error) << "reported on a later frame";
    HttpClient::poll();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, HttpErrorKind::Transport);
    EXPECT_EQ(error->message, "no HTTP library: libcurl 7.70.0 is older than 7.85.0, which this build needs");

    std::string why;
    EXPECT_FALSE(parseUrl("file:///etc/hostname", &why));
    EXPECT_EQ(why, "no URL parser: libcurl 7.70.0 is older than 7.85.0, which this build needs");
}

TEST(OldLibraries, SoundsPlaySilentlyAndTheTraceSaysWhy) {
    Trace::startCapture();
    const std::vector<std::uint8_t> wav = [] {
        std::vector<std::uint8_t> d;
        auto text = [&](const char* s) { // byte by byte: GCC 12 -O2 misreads a vector insert from a literal
            for (int i = 0; i < 4; ++i)
                d.push_back(std::uint8_t(s[i]));
        };
        auto u32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                d.push_back(std::uint8_t(v >> (8 * i)));
        };
        auto u16 = [&](std::uint16_t v) { d.push_back(std::uint8_t(v)), d.push_back(std::uint8_t(v >> 8)); };
        text("RIFF"), u32(36 + 800), text("WAVE"), text("fmt "), u32(16), u16(1), u16(1), u32(8000),
            u32(8000), u16(1), u16(8), text("data"), u32(800);
        d.insert(d.end(), 800, 128);
        return d;
    }();
    auto sound = Sound::fromBytes(wav, "tone");
    ASSERT_TRUE(sound);
    sound->play();
    EXPECT_EQ(SoundMixer::backend(), SoundMixer::Backend::Silent);
    auto lines = Trace::stopCapture();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l ==
               "sound: no SDL_mixer (SDL_mixer 2.5.0 is older than 2.6.0, which this build needs), playing "
               "silently";
    })) << ::testing::PrintToString(lines);
}
