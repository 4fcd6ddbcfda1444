// Records the game's mix of a scripted fight and prints its peaks and RMS.
//
// The sounds are played the way the game plays them: the shipped audio batch
// through the audio manager on the real output device, the level's music at
// the level's volume, every effect at the volume its prefab or its code gives
// it and at a pitch from the code's range. OpenAL Soft's wave-file backend is
// the device (a configuration file of our own names the output file and asks
// for 32-bit float samples, so nothing above full scale is clipped away
// unseen), and the recording is read back afterwards.
//
// The scene (43 s, played in real time):
//   0-4 s    the music alone: the reference for the effects' peaks;
//   4-13 s   each effect alone over the music, one a second;
//   13-43 s  an explosion chain: clusters of exploding boxes whose blasts arm
//            their neighbours one fuse later, two charged punches released
//            together, and a lethal hit.
// Output: peak (dBFS) and RMS (dBFS) of the music alone, of each lone effect
// (with its peak against the music's), and of the whole recording, with the
// count of samples at or above full scale.
// With --measure it only reads a recording made elsewhere (tools/mix_record.sh
// records the game itself) and prints the same figures for it, or for the
// stretch from FROM to TO seconds.
//
//   build/release/mix_meter [--keep FILE.wav]    (run from the repository root)
//   build/release/mix_meter --measure FILE.wav [FROM TO]
#include <rapidjson/document.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "assets/asset_library.h"
#include "assets/asset_sound.h"
#include "audio/audio_manager.h"
#include "platform/content_path.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const char* const kMusic = "cityTheme";  // ZeroHourTower's music
const float kMusicVolume = 0.5f;         // what a level starts its music at
const double kMusicAlone = 4.0;
const double kSoloStart = 4.0, kSoloGap = 1.0;
const double kChainStart = 13.0, kEnd = 43.0;  // 30 s of the chain
const double kFuse = 1.0;                // an armed box's fuse

std::string readText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Volumes the prefabs give their sounds, by sound name (the player's slots and
// the boxes' sounds).
std::map<std::string, float> prefabVolumes() {
    std::map<std::string, float> volumes;
    rapidjson::Document prefabs;
    prefabs.Parse(readText(contentPath("prefab.json")).c_str());
    if (prefabs.HasParseError() || !prefabs.IsObject()) return volumes;
    for (const char* name : {"Player1", "Box", "Explody Box"}) {
        if (!prefabs.HasMember(name)) continue;
        const rapidjson::Value& prefab = prefabs[name];
        if (!prefab.HasMember("Component: Audio")) continue;
        for (const auto& sound : prefab["Component: Audio"]["Sounds"].GetArray()) {
            const std::string source = sound["source"].GetString();
            if (!volumes.count(source)) volumes[source] = sound["volumeMultiplier"].GetFloat();
        }
    }
    return volumes;
}

// A fixed sequence of pitches, so every run plays the same scene.
struct Pitches {
    uint32_t state = 2463534242u;
    float between(float lo, float hi) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return lo + (hi - lo) * float(state % 100000u) / 100000.0f;
    }
};

struct Event {
    double at;
    std::string sound;
    float volume, pitch;
    int group;
};

struct Scene {
    std::vector<Event> events;
    std::vector<std::pair<double, std::string>> solos;  // lone effects, for the report
};

Scene script() {
    std::map<std::string, float> volume = prefabVolumes();
    auto vol = [&](const std::string& name) { return volume.count(name) ? volume[name] : 1.0f; };
    Pitches pitch;
    Scene scene;
    auto add = [&](double at, const std::string& sound, float v, float p, int group = 0) {
        scene.events.push_back({at, sound, v, p, group});
    };
    // The code's own volumes and pitch ranges: a box's sound at 0.8-1.4, a
    // punch's at 0.8-1.4, a fist's hit at 0.7-1.3, the death at 0.9-1.1; the
    // hit sound of a player left with 1 health at 0.4, the fuse's hiss at 1.0.
    auto explosion = [&](double at) { add(at, "explosion", vol("explosion"), pitch.between(0.8f, 1.4f)); };
    auto chargedRelease = [&](double at) {
        add(at, "punch", vol("punch"), pitch.between(0.8f, 1.4f));
        add(at, "chargedPunch", vol("chargedPunch"), pitch.between(0.8f, 1.4f));
    };
    const std::vector<std::pair<std::string, std::function<void(double)>>> solos = {
        {"explosion", explosion},
        {"chargedPunch+punch", chargedRelease},
        {"fistHit", [&](double at) { add(at, "fistHit", vol("fistHit"), pitch.between(0.7f, 1.3f)); }},
        {"hitPlayer1", [&](double at) { add(at, "hitPlayer1", 0.4f, 1.0f); }},
        {"death", [&](double at) { add(at, "death", vol("death"), pitch.between(0.9f, 1.1f)); }},
        {"boxHit", [&](double at) { add(at, "boxHit", vol("boxHit"), pitch.between(0.8f, 1.4f)); }},
        {"hiss", [&](double at) { add(at, "hiss", 1.0f, 1.0f, 2435); }},
        {"jump", [&](double at) { add(at, "jump", vol("jump"), pitch.between(0.9f, 1.1f)); }},
        {"powerupHit", [&](double at) { add(at, "powerupHit", 1.0f, pitch.between(0.8f, 1.4f)); }},
    };
    for (size_t i = 0; i < solos.size(); ++i) {
        const double at = kSoloStart + kSoloGap * double(i);
        solos[i].second(at);
        scene.solos.push_back({at, solos[i].first});
    }
    // The chain: a fist sets off a cluster; its blast arms the boxes around
    // it, which go off together one fuse later, and so on.
    const int clusters[] = {1, 3, 2, 4, 3, 2, 4, 1};
    int cluster = 0;
    for (double t = kChainStart; t < kEnd - 1.5; t += kFuse) {
        const int size = clusters[cluster++ % 8];
        add(t - kFuse, "hiss", 1.0f, 1.0f, 2435);
        for (int k = 0; k < size; ++k) explosion(t + 0.004 * k);
    }
    // Two charged punches released in the same frame, then a lethal hit.
    for (double at : {20.5, 31.5}) {
        chargedRelease(at);
        chargedRelease(at);
        add(at + 0.05, "fistHit", vol("fistHit"), pitch.between(0.7f, 1.3f));
    }
    add(40.0, "hitPlayer1", 0.4f, 1.0f);
    add(40.0, "fistHit", vol("fistHit"), pitch.between(0.7f, 1.3f));
    add(40.0, "death", vol("death"), pitch.between(0.9f, 1.1f));
    std::sort(scene.events.begin(), scene.events.end(),
              [](const Event& a, const Event& b) { return a.at < b.at; });
    return scene;
}

// The recording, as float frames (left, right).
struct Recording {
    int rate = 0, channels = 0;
    std::vector<float> samples;
};

uint32_t u32(const std::string& d, size_t at) {
    uint32_t v;
    std::memcpy(&v, d.data() + at, 4);
    return v;
}
uint16_t u16(const std::string& d, size_t at) {
    uint16_t v;
    std::memcpy(&v, d.data() + at, 2);
    return v;
}

bool readWave(const fs::path& path, Recording& out) {
    const std::string d = readText(path);
    if (d.size() < 12 || d.compare(0, 4, "RIFF") != 0 || d.compare(8, 4, "WAVE") != 0) return false;
    int format = 0, bits = 0;
    for (size_t at = 12; at + 8 <= d.size();) {
        const std::string id = d.substr(at, 4);
        size_t size = u32(d, at + 4);
        const size_t body = at + 8;
        if (id == "fmt " && body + 16 <= d.size()) {
            format = u16(d, body);
            out.channels = u16(d, body + 2);
            out.rate = int(u32(d, body + 4));
            bits = u16(d, body + 14);
            if (format == 0xFFFE && size >= 26) format = u16(d, body + 24);  // extensible: sub-format
        } else if (id == "data") {
            // A recording cut short keeps the size of its header's last update.
            size = std::min(size, d.size() - body);
            const size_t width = size_t(bits / 8);
            if (width == 0 || out.channels < 1) return false;
            for (size_t s = body; s + width <= body + size; s += width) {
                if (format == 3 && bits == 32) {
                    float v;
                    std::memcpy(&v, d.data() + s, 4);
                    out.samples.push_back(v);
                } else if (format == 1 && bits == 16) {
                    out.samples.push_back(float(int16_t(u16(d, s))) / 32768.0f);
                } else {
                    return false;
                }
            }
            return true;
        }
        at = body + size + (size & 1);
    }
    return false;
}

struct Level {
    double peak = 0.0, rms = 0.0;
    long overs = 0;
};

Level measure(const Recording& r, double from, double to) {
    Level level;
    const size_t a = std::min(r.samples.size(), size_t(std::max(0.0, from) * r.rate) * size_t(r.channels));
    const size_t b = std::min(r.samples.size(), size_t(std::max(0.0, to) * r.rate) * size_t(r.channels));
    double sum = 0.0;
    for (size_t i = a; i < b; ++i) {
        const double v = std::fabs(double(r.samples[i]));
        level.peak = std::max(level.peak, v);
        sum += v * v;
        level.overs += v >= 1.0 ? 1 : 0;
    }
    level.rms = b > a ? std::sqrt(sum / double(b - a)) : 0.0;
    return level;
}

double dB(double v) { return v > 0.0 ? 20.0 * std::log10(v) : -999.0; }

// Plays the scene on the wave-file device in real time.
void play(const Scene& scene) {
    AssetLibrary library;
    AudioManager manager(&library, SoundOutput::Device);
    audioManager = &manager;
    library.setDefaultMaker(ASSET_SOUND, makeDefaultSound);
    library.loadBatch(ASSET_SOUND, contentPath("audio/audiobatch.json"));
    const Clock::time_point start = Clock::now();
    int musicChannel = -1;
    switchMusic(kMusic, musicChannel, kMusicVolume);
    size_t next = 0;
    for (;;) {
        const double now = std::chrono::duration<double>(Clock::now() - start).count();
        if (now >= kEnd) break;
        for (; next < scene.events.size() && scene.events[next].at <= now; ++next) {
            const Event& e = scene.events[next];
            manager.play(e.sound, e.group, false, e.pitch, e.volume, false, Vector2D(0.0f, 0.0f), 500.0f);
        }
        manager.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    for (auto& kind : library.assets) kind.clear();  // clips go before their system
    library.defaults = {};
    audioManager = nullptr;
}

void printLevel(const char* name, const Level& l) {
    std::printf("%-22s peak %7.2f dBFS   RMS %7.2f dBFS   samples >= full scale %ld\n", name, dB(l.peak),
                dB(l.rms), l.overs);
}

// --measure: the figures of a recording made elsewhere.
int measureFile(const fs::path& wave, double from, double to) {
    Recording rec;
    if (!readWave(wave, rec) || rec.rate <= 0) {
        std::fprintf(stderr, "mix_meter: no readable recording at %s\n", wave.c_str());
        return 1;
    }
    std::printf("recording: %.1f s, %d Hz, %d channels\n",
                double(rec.samples.size()) / rec.channels / rec.rate, rec.rate, rec.channels);
    char name[64];
    std::snprintf(name, sizeof name, "%.1f-%.1f s", from, std::min(to, 1e6));
    printLevel(name, measure(rec, from, to));
    printLevel("whole recording", measure(rec, 0.0, 1e9));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path keep;
    if (argc >= 3 && std::strcmp(argv[1], "--measure") == 0) {
        const double from = argc >= 5 ? std::atof(argv[3]) : 0.0;
        const double to = argc >= 5 ? std::atof(argv[4]) : 1e9;
        return measureFile(argv[2], from, to);
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--keep") == 0 && i + 1 < argc) {
            keep = argv[++i];
        } else {
            std::fprintf(stderr, "usage: mix_meter [--keep FILE.wav] | --measure FILE.wav [FROM TO]\n");
            return 2;
        }
    }
    if (!fs::exists(contentPath("audio/audiobatch.json"))) {
        std::fprintf(stderr, "mix_meter: run it from the repository root\n");
        return 2;
    }
    const fs::path dir = fs::temp_directory_path() / ("tb_mix_meter_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path wave = keep.empty() ? dir / "mix.wav" : fs::absolute(keep);
    const fs::path conf = dir / "alsoft.conf";
    {
        std::ofstream c(conf);
        c << "[general]\ndrivers = wave\nsample-type = float32\nfrequency = 48000\nchannels = stereo\n"
          << "[wave]\nfile = " << wave.string() << "\n";
    }
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);

    const Scene scene = script();
    play(scene);

    Recording rec;
    const bool ok = readWave(wave, rec) && rec.rate > 0;
    fs::remove(conf);
    if (keep.empty()) fs::remove_all(dir);
    if (!ok) {
        std::fprintf(stderr, "mix_meter: no readable recording at %s\n", wave.c_str());
        return 1;
    }
    const Level music = measure(rec, 0.5, kMusicAlone);
    std::printf("recording: %.1f s, %d Hz, %d channels, float\n",
                double(rec.samples.size()) / rec.channels / rec.rate, rec.rate, rec.channels);
    std::printf("%-22s peak %7.2f dBFS   RMS %7.2f dBFS\n", "music alone", dB(music.peak), dB(music.rms));
    for (const auto& [at, name] : scene.solos) {
        const Level l = measure(rec, at, at + kSoloGap);
        std::printf("%-22s peak %7.2f dBFS   RMS %7.2f dBFS   peak vs music %+6.2f dB\n", name.c_str(),
                    dB(l.peak), dB(l.rms), dB(l.peak) - dB(music.peak));
    }
    printLevel("explosion chain", measure(rec, kChainStart, kEnd));
    printLevel("whole recording", measure(rec, 0.0, 1e9));
    return 0;
}
