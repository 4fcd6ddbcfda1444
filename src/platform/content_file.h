// Opening and reading content files without blocking and within a size limit.
//
// Every loader reads its files through these functions. A path is opened with
// O_NONBLOCK, so naming a FIFO or a device never waits for a writer, and is
// then checked with fstat: only a regular file of at most the kind's limit is
// read. Anything else (a missing file, a folder, a FIFO, /dev/zero, a file
// above the limit, a failing read) gives a `FileProblem` whose `text()` says
// which, for the loader's own diagnostic. Reads stop at the limit, so a file
// that grows while it is read is refused too, never read without end.
//
// The limits are also the writers': a file the program writes is read back
// by one of these readers, so a text longer than its reader's limit is never
// written (reflection/atomic_file.h), and overReadLimit says why in the
// words both the status line and standard error use.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The largest file each kind of content may be, in bytes. Far above what the
// shipped content needs, low enough that a wrong path cannot make a loader
// claim gigabytes.
// Scene, prefab, batch and tile-map files: the largest shipped one is 72 KB.
constexpr long long kJsonFileLimit = 16LL << 20;
// Pictures: room for an uncompressed picture of the decoder's pixel limit.
constexpr long long kImageFileLimit = 64LL << 20;
// Sounds: about six minutes of uncompressed CD-quality stereo.
constexpr long long kSoundFileLimit = 64LL << 20;
// Shader sources.
constexpr long long kShaderFileLimit = 1LL << 20;
// Font files: large families with many scripts stay below it.
constexpr long long kFontFileLimit = 32LL << 20;
// The options file holds five numbers.
constexpr long long kOptionsFileLimit = 4LL << 10;

// Why a content file was not read; `kind` None when it was.
struct FileProblem {
    enum Kind { None, CannotOpen, NotRegular, TooLarge, ReadFailed };
    Kind kind = None;
    int error = 0;        // errno of CannotOpen and ReadFailed
    long long limit = 0;  // the limit of TooLarge

    explicit operator bool() const { return kind != None; }
    // "No such file or directory", "not a regular file", "larger than the
    // limit of 4096 bytes", "read failed: Input/output error".
    std::string text() const;
};

// Why a text of `size` bytes is not written to a file read up to `limit`
// bytes, or "" when it fits (a file of exactly `limit` bytes is read): "the
// file would be 17,333,885 bytes (17.3 MB), over the 16,777,216 bytes
// (16.8 MB) the game reads". Sizes of a thousand bytes and more are also
// given in kB or MB (of 1000 and 1,000,000 bytes, as file managers show
// them).
std::string overReadLimit(long long size, long long limit);
// A size as overReadLimit gives it: "17,333,885 bytes (17.3 MB)", "999 bytes".
std::string sizeInWords(long long bytes);

// Opens `path` for reading when it is a regular file of at most `limit`
// bytes: the open descriptor (close-on-exec, blocking reads), or -1 with
// `problem` set. Never waits on a FIFO or device.
int openContentFile(const std::string& path, long long limit, FileProblem& problem);

// The same as a stdio stream (closed with fclose), or null with `problem` set.
std::FILE* openContentStream(const std::string& path, long long limit, FileProblem& problem);

// The whole file in `bytes` (cleared first); the problem (None on success).
FileProblem readContentFile(const std::string& path, long long limit, std::string& bytes);
FileProblem readContentFile(const std::string& path, long long limit, std::vector<unsigned char>& bytes);
