// Force-feedback rumble over evdev: device discovery, matching to GLFW's
// joysticks, and the FF_RUMBLE effect upload, play and stop.
#include "platform/evdev_rumble.h"

#include <GLFW/glfw3.h>
#include <dirent.h>
#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Bits are packed per unsigned long: with 64-bit words, bit 80 is word 1, shift 16.
bool hasBit(const unsigned long* bits, int bit) {
    const int perWord = 8 * (int)sizeof(unsigned long);
    return (bits[bit / perWord] >> (bit % perWord)) & 1UL;
}

// False only when the ids cannot be read; a failed name query leaves the name empty, and a failed
// force-feedback query leaves canRumble false.
bool readDeviceInfo(int fd, EvdevDeviceInfo& info) {
    input_id id{};
    char name[256] = {};
    if (ioctl(fd, EVIOCGID, &id) < 0) return false;
    if (ioctl(fd, EVIOCGNAME(sizeof(name) - 1), name) < 0) name[0] = '\0';
    // Rounded up to whole words so FF_CNT bits fit.
    unsigned long ffBits[(FF_CNT + 8 * sizeof(unsigned long) - 1) / (8 * sizeof(unsigned long))] = {};
    info.canRumble = ioctl(fd, EVIOCGBIT(EV_FF, sizeof(ffBits)), ffBits) >= 0 && hasBit(ffBits, FF_RUMBLE);
    info.name = name;
    info.guid = glfwStyleGuid(id.bustype, id.vendor, id.product, id.version, info.name);
    return true;
}

// Only "event" followed by digits and nothing else counts: "event12" gives 12, "event" and
// "event3x" give -1.
int eventNumber(const char* entry) {
    if (std::strncmp(entry, "event", 5) != 0) return -1;
    char* end = nullptr;
    long n = std::strtol(entry + 5, &end, 10);
    return (end != entry + 5 && *end == '\0') ? (int)n : -1;
}

// Read-write because effects are uploaded and played through this descriptor; non-blocking so the
// open never waits.
int openDevice(const std::string& path) { return ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC); }

bool glfwIdentity(int joystick, std::string& guid, std::string& name) {
    const char* g = glfwGetJoystickGUID(joystick);
    const char* n = glfwGetJoystickName(joystick);
    // A joystick counts as present when either its GUID or its name is known.
    if (!g && !n) return false;
    guid = g ? g : "";
    name = n ? n : "";
    return true;
}

void writeEvent(int fd, int code, int value) {
    input_event ev{};
    ev.type = EV_FF;
    ev.code = (unsigned short)code;
    ev.value = value;
    ssize_t written = write(fd, &ev, sizeof(ev));
    (void)written;  // a failing motor command is ignored
}
}  // namespace

std::string glfwStyleGuid(unsigned short bustype, unsigned short vendor, unsigned short product,
                          unsigned short version, const std::string& name) {
    char guid[33] = {};
    // With bus, vendor, product and version all nonzero, each id is written low byte first and
    // padded with zeros (vendor 0x045e gives "5e04"); otherwise the bus is followed by the first
    // eleven bytes of the name. Either way 32 hex digits fill the buffer.
    if (vendor && product && version) {
        std::snprintf(guid, sizeof(guid), "%02x%02x0000%02x%02x0000%02x%02x0000%02x%02x0000", bustype & 0xff,
                      bustype >> 8, vendor & 0xff, vendor >> 8, product & 0xff, product >> 8, version & 0xff,
                      version >> 8);
    } else {
        unsigned char n[11] = {};
        // A name shorter than eleven bytes leaves the rest zero.
        std::memcpy(n, name.data(), std::min<size_t>(name.size(), sizeof(n)));
        std::snprintf(guid, sizeof(guid), "%02x%02x0000%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x00",
                      bustype & 0xff, bustype >> 8, n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9],
                      n[10]);
    }
    return guid;
}

int pickEvdevDevice(const std::vector<EvdevDeviceInfo>& devices, const std::string& guid,
                    const std::string& name, int occurrence) {
    for (size_t i = 0; i < devices.size(); ++i) {
        const EvdevDeviceInfo& d = devices[i];
        // Either the GUID or the name is enough; an empty one never matches.
        bool matches = (!guid.empty() && d.guid == guid) || (!name.empty() && d.name == name);
        if (!d.canRumble || !matches) continue;
        // `occurrence` counts down over matching rumble devices: 1 picks the second such device.
        if (occurrence-- == 0) return (int)i;
    }
    return -1;
}

std::vector<EvdevDeviceInfo> listEvdevDevices(const std::string& directory) {
    std::vector<std::pair<int, std::string>> entries;
    if (DIR* dir = opendir(directory.c_str())) {
        while (dirent* e = readdir(dir))
            if (int n = eventNumber(e->d_name); n >= 0) entries.push_back({n, directory + "/" + e->d_name});
        closedir(dir);
    }
    // Pairs sort by event number first, so event10 follows event9 rather than event1.
    std::sort(entries.begin(), entries.end());
    std::vector<EvdevDeviceInfo> devices;
    for (const auto& entry : entries) {
        int fd = openDevice(entry.second);
        // A device that cannot be opened (no permission, gone) is skipped without a word.
        if (fd < 0) continue;
        EvdevDeviceInfo info;
        info.path = entry.second;
        if (readDeviceInfo(fd, info)) devices.push_back(info);
        close(fd);
    }
    return devices;
}

EvdevRumbleBackend::EvdevRumbleBackend(std::string inputDirectory, JoystickIdentity identity)
    : directory(std::move(inputDirectory)), identify(identity ? std::move(identity) : glfwIdentity) {}

EvdevRumbleBackend::~EvdevRumbleBackend() {
    // Closing every pad's descriptor also drops its uploaded effect.
    for (int j = 0; j < 16; ++j) forgetJoystick(j);
}

int EvdevRumbleBackend::deviceOf(int joystick) const {
    return joystick >= 0 && joystick < 16 ? pads[joystick].fd : -1;
}

void EvdevRumbleBackend::forgetJoystick(int joystick) {
    if (joystick < 0 || joystick >= 16) return;
    if (pads[joystick].fd >= 0) close(pads[joystick].fd);  // the kernel drops the effect with it
    // A fresh Pad has `searched` false, so the next command looks for the device again.
    pads[joystick] = Pad{};
}

// Counts the lower joystick ids whose GUID and name both equal this one's, giving the occurrence
// pickEvdevDevice is asked for.
int EvdevRumbleBackend::occurrenceOf(int joystick, const std::string& guid, const std::string& name) {
    int n = 0;
    for (int j = 0; j < joystick; ++j) {
        std::string g, m;
        if (identify(j, g, m) && g == guid && m == name) ++n;
    }
    return n;
}

void EvdevRumbleBackend::open(int joystick) {
    Pad& pad = pads[joystick];
    // Marked before the search so a joystick with no device is not searched for again on every
    // command.
    pad.searched = true;
    std::string guid, name;
    if (!identify(joystick, guid, name)) return;
    std::vector<EvdevDeviceInfo> devices = listEvdevDevices(directory);
    int index = pickEvdevDevice(devices, guid, name, occurrenceOf(joystick, guid, name));
    if (index >= 0) pad.fd = openDevice(devices[(size_t)index].path);
}

void EvdevRumbleBackend::play(Pad& pad, unsigned short low, unsigned short high) {
    ff_effect effect{};
    effect.type = FF_RUMBLE;
    // An id of -1 asks the kernel for a new effect and the ioctl writes the assigned id back;
    // later uploads with that id update the effect in place.
    effect.id = (short)pad.effectId;
    effect.u.rumble.strong_magnitude = low;
    effect.u.rumble.weak_magnitude = high;
    effect.replay.length = 0;  // plays until stopped
    // On a failed upload the stored speeds stay as they were, so the next differing command tries
    // again.
    if (ioctl(pad.fd, EVIOCSFF, &effect) < 0) return;
    pad.effectId = effect.id;
    // The value 1 starts playback of the uploaded effect.
    writeEvent(pad.fd, pad.effectId, 1);
    pad.low = low;
    pad.high = high;
}

void EvdevRumbleBackend::setMotorSpeeds(int joystick, unsigned short low, unsigned short high) {
    if (joystick < 0 || joystick >= 16) return;
    Pad& pad = pads[joystick];
    if (!pad.searched) open(joystick);
    // Unchanged speeds send nothing; since a fresh pad stores zeros, a stop before any play does
    // nothing either.
    if (pad.fd < 0 || (low == pad.low && high == pad.high)) return;
    if (low == 0 && high == 0) {
        // The value 0 stops the effect but keeps it uploaded, so the next play reuses its id.
        writeEvent(pad.fd, pad.effectId, 0);
        pad.low = pad.high = 0;
        return;
    }
    play(pad, low, high);
}
