// BMP files checked before decoding.
//
// The decoder reads uncompressed bitmaps of 1, 4, 8, 16, 24 and 32 bits per
// pixel, but trusts fields that can make it read what the file never held:
// it reads the bytes missing from a file cut short as zeros, takes the
// palette's size from the pixel-data offset (an offset inside the headers
// gives a negative size, which passes its own check), colours a pixel that
// names an entry past the palette from a table it never filled, and reads
// the palette of a bitmap with the 12-byte OS/2 header four entries short.
// Such files are refused here, with the reason, and so is any compression
// but none (0) and colour masks (3): the decoder reads the field as signed
// and takes 0x80000000 and above for uncompressed. Every other field is left
// to the decoder, which refuses what it does not read (unknown header sizes,
// other bit counts) itself.
#pragma once

#include <string>
#include <vector>

// Why the decoder must not be given this BMP file, as "is damaged: ..." or
// "is ...", or an empty string (also for files that are not BMP).
std::string bmpRefusal(const std::vector<unsigned char>& bytes);
