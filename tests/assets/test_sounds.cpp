// The generated sounds as a player hears them: decoded the way the game decodes them (SDL_mixer on
// the game's device settings), the lobby music loops without a gap, the effects the table plays
// share one loudness in the range small speakers play, nothing reaches full scale, not even the
// loudest overlap the table can make, and every effect rings out instead of being cut.
#include "tools/atlasgen/Loudness.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace loudness;

namespace {

constexpr double kRate = 44100;
constexpr std::size_t kMixerPeriod = 1024; // samples the mixer mixes at a time: plays start on its edges

fs::path audio() {
    const char* b = std::getenv("DRAVIK_BUILD_DIR");
    return (b ? fs::path(b) : fs::current_path()) / "install/assets/Dravik_main/assets/audio";
}

// The sounds the table plays (the others are loaded but never played).
const char* const kPlayed[] = {"card", "jiazhuchouma", "hhts", "jdpk", "liangpai"};

class Sounds : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_NE(Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3, 0) << Mix_GetError();
        ASSERT_EQ(Mix_OpenAudio(int(kRate), AUDIO_S16SYS, 2, int(kMixerPeriod)), 0) << Mix_GetError();
        int freq = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&freq, &format, &channels);
        ASSERT_EQ(freq, int(kRate));
        ASSERT_EQ(format, AUDIO_S16SYS);
        decoded_ = new std::map<std::string, std::vector<double>>();
        for (const char* group : {"hall", "teenpatti"})
            for (const auto& e : fs::directory_iterator(audio() / group)) {
                Mix_Chunk* c = Mix_LoadWAV(e.path().c_str());
                ASSERT_NE(c, nullptr) << e.path() << ": " << Mix_GetError();
                const auto* s = reinterpret_cast<const Sint16*>(c->abuf);
                std::vector<double> left(c->alen / 2 / Uint32(channels));
                for (std::size_t i = 0; i < left.size(); ++i)
                    left[i] = s[i * std::size_t(channels)] / 32768.0;
                Mix_FreeChunk(c);
                (*decoded_)[e.path().stem().string()] = std::move(left);
            }
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }
    static void TearDownTestSuite() {
        delete decoded_;
        decoded_ = nullptr;
    }
    static const std::vector<double>& sound(const std::string& name) {
        static const std::vector<double> none;
        auto it = decoded_->find(name);
        EXPECT_NE(it, decoded_->end()) << name << " missing";
        return it == decoded_->end() ? none : it->second;
    }
    static const std::map<std::string, std::vector<double>>& all() { return *decoded_; }

private:
    static std::map<std::string, std::vector<double>>* decoded_;
};
std::map<std::string, std::vector<double>>* Sounds::decoded_ = nullptr;

std::vector<double> sine(double hz, double amplitude, double seconds) {
    std::vector<double> x(std::size_t(seconds * kRate));
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = amplitude * std::sin(2 * M_PI * hz * double(i) / kRate);
    return x;
}

// 10 ms RMS levels, one a millisecond, of x[from, to).
double quietest(const std::vector<double>& x, std::size_t from, std::size_t to) {
    const std::size_t window = 441, hop = 44;
    double least = HUGE_VAL;
    for (std::size_t at = from; at + window <= to; at += hop)
        least = std::min(least, dB(rms(x, at, at + window)));
    return least;
}

} // namespace

// The meter itself, against the standard's reference: a 997 Hz tone at -20 dBFS reads -23 LUFS, and
// silence around a sound is left out (only the blocks across its edges count), where a plain mean
// over the 7 s would read -26.7.
TEST(Loudness, MeterReadsTheReferenceToneAndGatesSilence) {
    auto tone = sine(997, 0.1, 3);
    EXPECT_NEAR(integrated(tone, kRate), -23.0, 0.05);
    auto padded = std::vector<double>(std::size_t(2 * kRate), 0.0);
    padded.insert(padded.end(), tone.begin(), tone.end());
    padded.resize(padded.size() + std::size_t(2 * kRate), 0.0);
    EXPECT_NEAR(integrated(padded, kRate), -23.4, 0.1);
    EXPECT_LT(integrated(highPass(kRate, 300).run(sine(100, 0.1, 3)), kRate), -40)
        << "the small-speaker filter";
    EXPECT_NEAR(integrated(highPass(kRate, 300).run(tone), kRate), -23.0, 0.3);
}

TEST_F(Sounds, TheMusicLoopsWithoutAGap) {
    const auto& x = sound("bgplay");
    // Eight bars at 96 beats a minute: exactly 20 s, no encoder delay before it nor padding after.
    ASSERT_EQ(x.size(), 882000u);
    std::vector<double> join(x.end() - 4410, x.end());
    join.insert(join.end(), x.begin(), x.begin() + 4410);
    const double inside = quietest(x, 0, x.size());
    EXPECT_GE(quietest(join, 0, join.size()), inside) << "the join drops below the file's quietest moment";
    EXPECT_GT(inside, -45) << "the music never falls silent inside";
}

TEST_F(Sounds, PlayedEffectsShareOneLoudnessInTheRangeSmallSpeakersPlay) {
    // LUFS bands: one level, the turn chime and the hand's end a little above the chips.
    const std::map<std::string, std::pair<double, double>> band = {
        {"card", {-23, -21}}, {"jiazhuchouma", {-22.5, -20.5}}, {"hhts", {-21, -19}},
        {"jdpk", {-22, -20}}, {"liangpai", {-21, -19}},
    };
    double sum = 0;
    for (const char* name : kPlayed) {
        SCOPED_TRACE(name);
        const auto& x = sound(name);
        const double l = integrated(x, kRate);
        EXPECT_GE(l, band.at(name).first);
        EXPECT_LE(l, band.at(name).second);
        sum += l;
        // A phone or laptop speaker plays little under 300 Hz: the sound must not live there.
        EXPECT_LT(l - integrated(highPass(kRate, 300).run(x), kRate), 3.0);
        // It starts at once: no encoder delay before it.
        std::size_t lead = 0;
        while (lead < x.size() && std::fabs(x[lead]) < 0.0003)
            ++lead;
        EXPECT_LT(lead, std::size_t(0.005 * kRate));
    }
    EXPECT_GE(integrated(sound("liangpai"), kRate), integrated(sound("jiazhuchouma"), kRate));
    EXPECT_GE(integrated(sound("hhts"), kRate), integrated(sound("jiazhuchouma"), kRate));
    const auto& music = sound("bgplay");
    const double under = sum / std::size(kPlayed) - integrated(music, kRate);
    EXPECT_GE(under, 4.0) << "the music sits under the effects";
    EXPECT_LE(under, 6.5);
    EXPECT_LT(integrated(music, kRate) - integrated(highPass(kRate, 300).run(music), kRate), 3.0);
}

TEST_F(Sounds, NothingReachesFullScaleAndEveryEffectRingsOut) {
    ASSERT_EQ(all().size(), 21u);
    for (const auto& [name, x] : all()) {
        SCOPED_TRACE(name);
        EXPECT_LT(dB(peak(x)), -1.0);
        if (name == "bgplay") continue; // a loop: its end runs on into its start
        ASSERT_GT(x.size(), 1200u);
        // The last 5 ms are silence and the 20 ms before them nearly so: the sound died away by
        // itself, it was not cut (nor cut and faded at the last moment) while it still sounded.
        const std::size_t end = x.size(), ms5 = 221, ms20 = 882;
        EXPECT_LT(dB(rms(x, end - ms5, end)), -60);
        EXPECT_LT(dB(rms(x, end - ms5 - ms20, end - ms5)), -50);
    }
}

// What the table can start together: at a stall, the messages of a hand's end and the next deal
// arrive in one frame, so all five effects start on one sample; a bet may come again any mixer period
// later (two in one frame make one play). At volume 100 their sum stays under full scale.
TEST_F(Sounds, TheLoudestOverlapTheTableCanMakeStaysUnderFullScale) {
    for (std::size_t again : {kMixerPeriod, 2 * kMixerPeriod, 3 * kMixerPeriod, 4 * kMixerPeriod}) {
        std::vector<double> mix;
        auto add = [&](const std::vector<double>& x, std::size_t at) {
            mix.resize(std::max(mix.size(), at + x.size()), 0.0);
            for (std::size_t i = 0; i < x.size(); ++i)
                mix[at + i] += x[i];
        };
        for (const char* name : kPlayed)
            add(sound(name), 0);
        add(sound("jiazhuchouma"), again);
        EXPECT_LT(dB(peak(mix)), -0.5) << "a second bet " << again << " samples later";
    }
}
