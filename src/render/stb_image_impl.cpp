// The one definition of the stb_image decoder used by texture assets.
// JPEG decoding is left out: the packaged decoder writes past its Huffman
// size table on a damaged JPEG file (found by fuzzing the texture loader), and
// the game's pictures are PNG. A JPEG texture fails to load like any
// undecodable image (texture 0, reported when textures are registered).
#define STBI_NO_JPEG
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
