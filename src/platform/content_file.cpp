// Bounded, non-blocking reading of content files; see content_file.h.
#include "platform/content_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

// The switch covers each Kind; CannotOpen and ReadFailed turn the errno saved when the problem was
// found into words, and TooLarge names the limit it was checked against. The last return is
// reached only for a value outside the enum.
std::string FileProblem::text() const {
    switch (kind) {
    case None: return "read";
    case CannotOpen: return std::strerror(error);
    case NotRegular: return "not a regular file";
    case TooLarge: return "larger than the limit of " + std::to_string(limit) + " bytes";
    case ReadFailed: return std::string("read failed: ") + std::strerror(error);
    }
    return "unknown problem";
}

namespace {

// "17,333,885"; a size, never negative.
std::string groupedDigits(long long number) {
    // A comma goes before a digit when the count of digits after it is a multiple of three: for
    // "1234567" (seven digits), commas go before index 1 (six left) and index 4 (three left),
    // giving "1,234,567".
    const std::string digits = std::to_string(number);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

}  // namespace

std::string sizeInWords(long long bytes) {
    std::string words = groupedDigits(bytes) + " bytes";
    // Below a thousand only the byte count is given; 17,333,885 goes on to " (17.3 MB)".
    if (bytes < 1000) return words;
    const bool mega = bytes >= 999950;  // not "1000.0 kB"
    char readable[32];
    std::snprintf(readable, sizeof readable, " (%.1f %s)", static_cast<double>(bytes) / (mega ? 1e6 : 1e3),
                  mega ? "MB" : "kB");
    return words + readable;
}

std::string overReadLimit(long long size, long long limit) {
    // Equal sizes fit, matching the `st_size > limit` test in openContentFile, so a file of
    // exactly `limit` bytes is both written and read back.
    if (size <= limit) return "";
    return "the file would be " + sizeInWords(size) + ", over the " + sizeInWords(limit) + " the game reads";
}

int openContentFile(const std::string& path, long long limit, FileProblem& problem) {
    // Reset first so a reused FileProblem never carries the kind of an earlier call.
    problem = FileProblem{};
    // Non-blocking: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        problem.kind = FileProblem::CannotOpen;
        problem.error = errno;
        return -1;
    }
    struct stat info;
    // A failing fstat is reported as NotRegular too; folders, FIFOs and devices are refused here
    // before any byte is read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        problem.kind = FileProblem::NotRegular;
    } else if (info.st_size > limit) {
        problem.kind = FileProblem::TooLarge;
        problem.limit = limit;
    }
    // Any problem found after the open closes the descriptor, so only a successful call hands one
    // out.
    if (problem) {
        ::close(fd);
        return -1;
    }
    // A regular file never blocks; the flag only matters to the reads' callers
    // that test for EAGAIN, so it is taken off again.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::FILE* openContentStream(const std::string& path, long long limit, FileProblem& problem) {
    const int fd = openContentFile(path, limit, problem);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, "rb");
    // fdopen owns the descriptor only when it succeeds; on failure it is still this function's to
    // close.
    if (!file) {
        problem.kind = FileProblem::CannotOpen;
        problem.error = errno;
        ::close(fd);
    }
    return file;
}

namespace {

template <class Bytes>
FileProblem readInto(const std::string& path, long long limit, Bytes& bytes) {
    // Cleared up front so every return, early or late, leaves `bytes` empty unless the whole file
    // was read.
    bytes.clear();
    FileProblem problem;
    const int fd = openContentFile(path, limit, problem);
    if (fd < 0) return problem;
    struct stat info;
    // The size is only a capacity hint, already checked against the limit; growth after the open
    // is caught in the loop.
    if (::fstat(fd, &info) == 0) bytes.reserve(static_cast<size_t>(info.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        // An interrupted read is retried rather than reported.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            problem.kind = FileProblem::ReadFailed;
            problem.error = errno;
            break;
        }
        if (n == 0) break;
        // The file grew past the limit after it was opened.
        if (static_cast<long long>(bytes.size()) + n > limit) {
            problem.kind = FileProblem::TooLarge;
            problem.limit = limit;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    ::close(fd);
    // A partial read is discarded, so callers see either the whole file or nothing.
    if (problem) bytes.clear();
    return problem;
}

}  // namespace

FileProblem readContentFile(const std::string& path, long long limit, std::string& bytes) {
    return readInto(path, limit, bytes);
}

FileProblem readContentFile(const std::string& path, long long limit, std::vector<unsigned char>& bytes) {
    return readInto(path, limit, bytes);
}
