// The platform folder's process-wide state, all of it: the window record, the
// rumble back end in use, the sound files already reported as cut short, and
// the part of the heap grown on huge pages at start-up.
// resetPlatformState puts the record, the back-end choice and the reported
// files back as the program starts with them. The evdev back end keeps the
// devices it opened: they follow the gamepads plugged in, not a scene or a
// test.
#pragma once

#include <cstdint>
#include <future>
#include <mutex>
#include <set>
#include <string>

struct Window;
class RumbleBackend;
class EvdevRumbleBackend;

// The game switch that lets player movement and punches through: the window
// record's own flag.
extern bool& fightStarted;

namespace platform_state {
// The one window record, behind getWindow(); constant-initialised, so usable
// from any static initialiser.
extern Window window;
// The rumble back end a test installed (setRumbleBackend); null means evdev.
extern RumbleBackend* installed;
// The evdev back end, made on first use.
EvdevRumbleBackend& evdevRumble();
// The WAV files already reported as cut short, once per file for the run.
extern std::mutex cutSoundsMutex;
extern std::set<std::string> cutSoundsTold;
// The part of the heap growHeapOnHugePages advised, and the thread faulting it
// in (waited for at exit). Not reset: the heap stays grown for the whole run.
extern std::uintptr_t grownHeapBegin, grownHeapEnd;
extern std::future<void> grownHeapFaulting;
}  // namespace platform_state

void resetPlatformState();
