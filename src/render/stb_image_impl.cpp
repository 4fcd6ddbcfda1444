// The one definition of the stb_image decoder used by texture assets.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
