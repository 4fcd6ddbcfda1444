// The one definition of the stb_image decoder used by texture assets. It reads
// PNG, the game's pictures, and BMP, nothing else: a file of any other format
// fails to load like any undecodable image (texture 0, reported with its name
// when textures are registered). The packaged decoder misbehaves on damaged
// files of the formats left out: it writes past its Huffman size table on a
// JPEG, loops for ever on a run-length HDR picture cut short, and makes GIF,
// PSD and run-length TGA pictures cut short whole with the missing part
// filled in. The loader's checks (assets/png_chunks.h, assets/bmp_file.h)
// refuse PNG and BMP files cut short, damaged, or naming palette entries they
// do not hold before the decoder could read what they never held. The
// decoder keeps its default allocator, malloc, which the loader frees with.
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
