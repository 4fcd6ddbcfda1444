// The sounds of a player's `Audio` list, reached by slot (0 jump, 1 landing,
// 2 fist hit, 3 footstep, 5 death, 6 punch, 7 charge loop, 8 full charge,
// 9 charged release, 11 to 15 a hit on a player with 5 down to 1 health).
// A slot the list does not hold is silently skipped, so a prefab edited down
// to fewer sounds never reads past the list's end. The pitch and volume set
// before a play stay on the entry for later plays.
#pragma once

struct Audio;

namespace playerSound {
constexpr int Jump = 0;
constexpr int Land = 1;
constexpr int FistHit = 2;
constexpr int Footstep = 3;
constexpr int Death = 5;
constexpr int Punch = 6;
constexpr int ChargeLoop = 7;
constexpr int FullCharge = 8;
constexpr int ChargedRelease = 9;
constexpr int HitOnFiveHealth = 11;  // slots 11..15 for health 5..1
}  // namespace playerSound

// Sets the slot's pitch and plays it. False when the list lacks the slot.
bool playSlot(Audio& audio, int slot, float pitch);
// Sets the slot's pitch and volume factor and plays it.
bool playSlot(Audio& audio, int slot, float pitch, float volume);
// Marks the slot stopped and stops its last channel while the audio manager
// still tracks it. A held channel would stay tracked for good: every new
// charge plays the loop on a channel of its own.
void stopSlot(Audio& audio, int slot);
