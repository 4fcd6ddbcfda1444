// Random fractions for gameplay from the shared rand() source. The tuning
// values were made for a generator whose largest value is 32767, so the draw
// is folded into that range: the fraction runs from 0 to 1 whatever RAND_MAX is.
#pragma once

#include <cstdlib>

inline float randomFraction() { return static_cast<float>(std::rand() % 32768) / 32767.0f; }
