// The random fraction every game effect and sound draws: rand() mapped onto
// 0..1 in 32768 steps. Dividing rand() by 32767 alone assumes a RAND_MAX of
// 32767; glibc's is 2^31 - 1, which would make the quotient run far above 1.
// Taking the low 15 bits keeps the same steps on every C library, and a run
// seeded with srand() repeats exactly.
#pragma once

#include <cstdlib>

inline float randomFraction() { return static_cast<float>(std::rand() % 32768) / 32767.0f; }
