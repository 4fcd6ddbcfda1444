// randomFraction over the C library's rand.
#include "platform/random.h"

#include <cstdlib>

float randomFraction() { return static_cast<float>(std::rand() % 32768) / 32767.0f; }
