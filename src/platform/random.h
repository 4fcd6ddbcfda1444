// The game's random fraction: one draw of the shared `rand` source scaled to
// 0..1. Every gameplay and effect random number goes through it, so a run
// seeded with `srand` repeats exactly. The draw is reduced to 0..32767 first,
// which keeps the 1/32767 steps of a 15-bit generator whatever RAND_MAX the C
// library has.
#pragma once

// A fresh value in [0, 1]; consumes exactly one `rand()`.
float randomFraction();
