// Our WAV reader over every sample format it accepts, its refusals, and the
// Ogg Vorbis fixture decoded through libvorbisfile; damaged Ogg Vorbis files
// told from Ogg files of other kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/sound_decoder.h"
#include "sound_fixtures.h"

namespace {

using fixtures::WavFormat;
using fixtures::WavParams;

struct FormatCase {
    const char* name;
    WavFormat format;
    int channels;
    bool extensible;
    double tolerance;  // in 16-bit steps; wider formats keep their top 16 bits
};

TEST(WavReader, DecodesEverySupportedSampleFormat) {
    const FormatCase cases[] = {
        {"u8", WavFormat::U8, 1, false, 260},  {"s16", WavFormat::S16, 1, false, 1},
        {"s16st", WavFormat::S16, 2, false, 1}, {"s24", WavFormat::S24, 1, false, 1.5},
        {"s32", WavFormat::S32, 2, false, 1.5},  {"f32", WavFormat::F32, 1, false, 1},
        {"f64", WavFormat::F64, 2, false, 1},  {"s16ext", WavFormat::S16, 2, true, 1},
        {"f32ext", WavFormat::F32, 1, true, 1},
    };
    for (const FormatCase& c : cases) {
        WavParams s;
        s.format = c.format;
        s.channels = c.channels;
        s.extensible = c.extensible;
        s.rate = 22050;
        s.seconds = 0.1;
        SoundPcm pcm;
        ASSERT_EQ(decodeSoundFile(fixtures::writeWav(std::string(c.name) + ".wav", s), &pcm), SOUND_OK)
            << c.name;
        EXPECT_EQ(pcm.channels, c.channels) << c.name;
        EXPECT_EQ(pcm.sampleRate, 22050) << c.name;
        ASSERT_EQ(pcm.frames(), size_t(2205)) << c.name;
        double worst = 0.0;
        for (size_t i = 0; i < pcm.frames(); ++i)
            for (int ch = 0; ch < c.channels; ++ch)
                worst = std::max(worst, std::fabs(pcm.samples[i * c.channels + ch] -
                                                  fixtures::sineAt(s, i) * 32767.0));
        EXPECT_LE(worst, c.tolerance) << c.name;
    }
}

TEST(WavReader, DataChunkLongerThanTheFileIsReadToTheEnd) {
    WavParams s;
    s.seconds = 0.1;
    s.claimedDataBytes = 0xFFFFFFF0u;
    SoundPcm pcm;
    const std::string path = fixtures::writeWav("claims_more.wav", s);
    testing::internal::CaptureStderr();
    ASSERT_EQ(decodeSoundFile(path, &pcm), SOUND_OK);
    EXPECT_EQ(pcm.frames(), size_t(4800));
    // The cut is told once, naming the file, however often the file is opened.
    std::unique_ptr<SoundDecoder> again;
    EXPECT_EQ(openSoundDecoder(path, &again), SOUND_OK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "sound \"" + path + "\" is cut short: its data claims 4294967280 bytes, the file holds 9600; "
              "only those play\n");
}

TEST(WavReader, StreamsFrameByFrameAndRewinds) {
    WavParams s;
    s.seconds = 0.01;  // 480 frames
    std::unique_ptr<SoundDecoder> d;
    ASSERT_EQ(openSoundDecoder(fixtures::writeWav("stream.wav", s), &d), SOUND_OK);
    std::vector<int16_t> a(300), b(300);
    EXPECT_EQ(d->read(a.data(), 300), size_t(300));
    EXPECT_EQ(d->read(b.data(), 300), size_t(180));
    EXPECT_EQ(d->read(b.data(), 300), size_t(0));
    ASSERT_TRUE(d->rewind());
    EXPECT_EQ(d->read(b.data(), 300), size_t(300));
    EXPECT_EQ(a, b);
}

TEST(WavReader, RefusesWhatItCannotPlay) {
    WavParams three;
    three.channels = 3;
    std::vector<unsigned char> noData = fixtures::wavBytes(WavParams{});
    noData.resize(40);  // header and "fmt " only
    std::vector<unsigned char> adpcm = fixtures::wavBytes(WavParams{});
    adpcm[20] = 2;  // format tag 2
    WavParams empty;
    empty.seconds = 0.0;
    const std::pair<const char*, std::vector<unsigned char>> cases[] = {
        {"three_channels.wav", fixtures::wavBytes(three)},
        {"truncated.wav", noData},
        {"adpcm.wav", adpcm},
        {"not_audio.wav", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'}},
        {"empty_file.wav", {}},
        {"fake.ogg", {'O', 'g', 'g', 'S', 0, 0, 0, 0}},
        {"no_frames.wav", fixtures::wavBytes(empty)},
    };
    for (const auto& [name, bytes] : cases) {
        SoundPcm pcm;
        EXPECT_EQ(decodeSoundFile(fixtures::writeFile(name, bytes), &pcm), SOUND_ERR_FILE_FORMAT) << name;
        EXPECT_EQ(pcm.frames(), size_t(0)) << name;
    }
    SoundPcm pcm;
    EXPECT_EQ(decodeSoundFile("no/such/file.wav", &pcm), SOUND_ERR_FILE_NOT_FOUND);
}

TEST(VorbisReader, DecodesTheSineFixture) {
    SoundPcm pcm;
    ASSERT_EQ(decodeSoundFile("tests/audio/data/sine440.ogg", &pcm), SOUND_OK);
    EXPECT_EQ(pcm.channels, 1);
    EXPECT_EQ(pcm.sampleRate, 44100);
    EXPECT_EQ(pcm.frames(), size_t(44100));
    // Lossy: compare the level and the pitch, not the samples.
    double sum = 0.0;
    int crossings = 0;
    for (size_t i = 1000; i < 43000; ++i) {
        sum += double(pcm.samples[i]) * pcm.samples[i];
        if (pcm.samples[i - 1] < 0 && pcm.samples[i] >= 0) ++crossings;
    }
    EXPECT_NEAR(std::sqrt(sum / 42000.0) / 32767.0, 0.5 / std::sqrt(2.0), 0.01);
    EXPECT_NEAR(crossings * 44100.0 / 42000.0, 440.0, 2.0);
}

// A stream reads on its first pass what it reads after every rewind. The
// damaged file (a fuzzed one) once read nothing until its first rewind and
// then the whole second.
TEST(VorbisReader, TheFirstPassReadsWhatAPassAfterARewindReads) {
    for (const char* path :
         {"tests/audio/data/sine440.ogg", "tests/fuzz/regressions/sound/first_pass_read_nothing.ogg"}) {
        SCOPED_TRACE(path);
        std::unique_ptr<SoundDecoder> d;
        ASSERT_EQ(openSoundDecoder(path, &d), SOUND_OK);
        std::vector<int16_t> buffer(4096 * size_t(d->channels()));
        size_t passes[2] = {0, 0};
        for (size_t& frames : passes) {
            for (size_t got; (got = d->read(buffer.data(), 4096)) > 0;) frames += got;
            ASSERT_TRUE(d->rewind());
        }
        EXPECT_EQ(passes[0], size_t(44100));
        EXPECT_EQ(passes[1], passes[0]);
    }
}

std::vector<unsigned char> bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One Ogg page opening a stream (its checksum left 0) that holds `packet`.
std::vector<unsigned char> firstOggPage(const std::string& packet) {
    std::vector<unsigned char> page = {'O', 'g', 'g', 'S', 0, 2};
    page.resize(26, 0);  // granule position, serial number, page number, checksum
    page.push_back(1);
    page.push_back(static_cast<unsigned char>(packet.size()));
    page.insert(page.end(), packet.begin(), packet.end());
    return page;
}

// A file whose first Ogg page opens with the Vorbis identification header
// and that does not decode is damaged, read whole or as a stream: the fuzzed
// files, the fixture cut inside its first page, and (read whole) the fixture
// cut after its headers, which leaves no frame. Ogg files of other kinds, and
// files that are not Ogg at all, keep the format error.
TEST(VorbisReader, AFileNamingItselfOggVorbisThatDoesNotDecodeIsDamaged) {
    const std::vector<unsigned char> sine = bytesOf("tests/audio/data/sine440.ogg");
    ASSERT_GT(sine.size(), 100u);
    const auto second = std::search(sine.begin() + 4, sine.end(), sine.begin(), sine.begin() + 4);
    const auto audio = std::search(second + 4, sine.end(), sine.begin(), sine.begin() + 4);
    ASSERT_NE(audio, sine.end()) << "the fixture has its headers on two pages, then audio";
    struct Case {
        std::string name;
        std::string path;
        SoundResult whole, stream;
    };
    std::vector<Case> cases;
    for (int n = 1; n <= 4; ++n) {
        const std::string path = "tests/audio/data/corrupt-ogg/crash_ogg_" + std::to_string(n) + ".ogg";
        cases.push_back({path, path, SOUND_ERR_FILE_DAMAGED, SOUND_ERR_FILE_DAMAGED});
    }
    auto write = [](const std::string& name, std::vector<unsigned char> bytes) {
        return fixtures::writeFile(name, bytes);
    };
    cases.push_back({"cut in its first page", write("cut_first_page.ogg", {sine.begin(), sine.begin() + 40}),
                     SOUND_ERR_FILE_DAMAGED, SOUND_ERR_FILE_DAMAGED});
    cases.push_back({"cut after its headers", write("headers_only.ogg", {sine.begin(), audio}),
                     SOUND_ERR_FILE_DAMAGED, SOUND_OK});
    cases.push_back({"Ogg Opus", write("opus.ogg", firstOggPage(std::string("OpusHead\1\2", 10) + "0123456789")),
                     SOUND_ERR_FILE_FORMAT, SOUND_ERR_FILE_FORMAT});
    cases.push_back({"an Ogg capture alone", write("capture.ogg", {'O', 'g', 'g', 'S', 0, 2, 0, 0}),
                     SOUND_ERR_FILE_FORMAT, SOUND_ERR_FILE_FORMAT});
    cases.push_back({"text", write("text.ogg", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}),
                     SOUND_ERR_FILE_FORMAT, SOUND_ERR_FILE_FORMAT});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundPcm pcm;
        EXPECT_EQ(decodeSoundFile(c.path, &pcm), c.whole);
        EXPECT_EQ(pcm.frames(), size_t(0));
        std::unique_ptr<SoundDecoder> d;
        EXPECT_EQ(openSoundDecoder(c.path, &d), c.stream);
        EXPECT_EQ(d != nullptr, c.stream == SOUND_OK);
    }
    EXPECT_STREQ(soundErrorString(SOUND_ERR_FILE_DAMAGED), "The sound file is damaged.");
}

}  // namespace
