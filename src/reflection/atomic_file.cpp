// The atomic file write; see atomic_file.h.
#include "reflection/atomic_file.h"

#include "platform/content_file.h"
#include "platform/file_name_limit.h"
#include "reflection/json_text.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The tag in the name of every temporary file the writer makes: the file's
// own name, hidden behind a dot, then the tag and six letters or digits
// (".prefab.json.tb-saving-Ab3xYz"). No backup a person names carries it, so
// only the writer's leftovers are ever removed.
constexpr char kTemporaryTag[] = ".tb-saving-";
constexpr size_t kTemporaryTagLength = sizeof(kTemporaryTag) - 1;
constexpr size_t kTemporaryRandom = 6;  // the "XXXXXX" mkstemp fills in

// Links followed from the saved name to the file it names, as the system
// follows them when it opens a path.
constexpr int kLinkHopLimit = 40;

// The folder part of `path` with its slash ("" for a bare name) and the name.
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
std::string nameOf(const std::string& path) { return path.substr(folderOf(path).size()); }

// The longest file name beside `path` whose temporary name needs no cutting:
// the longest its folder's file system takes, less the dot, tag and letters.
size_t longestWholeName(const std::string& path) {
    const size_t longest = longestFileName(folderOf(path));
    const size_t added = 1 + kTemporaryTagLength + kTemporaryRandom;
    return longest > added ? longest - added : 0;
}

// The system's text for an error number, e.g. "File too large".
std::string systemReason(int error) { return std::strerror(error); }

// Writes all of `text`: 0, or the error of the write the system refused
// (ENOSPC on a full disk, EFBIG past the file-size limit).
int writeAll(int fd, const std::string& text) {
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        if (written == 0) return EIO;
        data += written;
        left -= static_cast<size_t>(written);
    }
    return 0;
}

// The process's file-creation mask, read without changing it: umask() tells
// it only by setting it, which for a moment would hand every file another
// thread creates the wrong permissions. None where the system does not show
// it (no /proc).
std::optional<mode_t> processUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, 6, "Umask:") != 0) continue;
        std::istringstream value(line.substr(6));
        unsigned mask = 0;
        if (value >> std::oct >> mask && mask <= 0777) return static_cast<mode_t>(mask);
        return std::nullopt;
    }
    return std::nullopt;
}

// Gives the new file behind `fd` what the file it replaces has: its owner
// and group where this process may set them (root any; others a group they
// are in), as a text editor's save does, otherwise the process's own, said
// nowhere; then its permissions (after the owner, whose change clears the
// set-id bits). A new file gets the usual permissions, read-write for all
// less the umask (mkstemp's 0600 where the umask cannot be read). 0, or the
// error of the permission change.
int takeReplacedFilesOwnerAndMode(int fd, const std::string& target) {
    struct stat info;
    if (::stat(target.c_str(), &info) != 0) {
        const std::optional<mode_t> mask = processUmask();
        return !mask || ::fchmod(fd, 0666 & ~*mask) == 0 ? 0 : errno;
    }
    if (::fchown(fd, info.st_uid, info.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), info.st_gid) != 0) {
        // Neither owner nor group may be given: the file stays the process's.
    }
    return ::fchmod(fd, info.st_mode & 07777) == 0 ? 0 : errno;
}

// The mkstemp pattern of the temporary file beside `path`, the file name cut
// short where the pattern would pass the longest file name the system allows,
// so every file name that can be saved has one.
std::string temporaryPattern(const std::string& path) {
    std::string name = nameOf(path);
    name.resize(std::min(name.size(), longestWholeName(path)));
    return folderOf(path) + "." + name + kTemporaryTag + std::string(kTemporaryRandom, 'X');
}

// Whether `name` is a temporary name of the file `base` (see kTemporaryTag).
bool isTemporaryName(const std::string& name, const std::string& base) {
    const std::string start = "." + base + kTemporaryTag;
    if (name.size() != start.size() + kTemporaryRandom || name.compare(0, start.size(), start) != 0) return false;
    for (size_t i = start.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// Removes the temporary files a save of `path` that was cut short (killed
// during its write) left beside it: regular files named by exactly this
// file's pattern, nothing else. A name cut short for its pattern shares the
// pattern with other long names, so its leftovers are not touched.
void removeStaleTemporaries(const std::string& path) {
    namespace fs = std::filesystem;
    const std::string base = nameOf(path);
    if (base.empty() || base.size() > longestWholeName(path)) return;
    const std::string folder = folderOf(path);
    std::error_code error;
    std::vector<fs::path> stale;
    for (fs::directory_iterator entry(folder.empty() ? "." : folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (!isTemporaryName(entry->path().filename().string(), base)) continue;
        std::error_code kind;
        if (entry->symlink_status(kind).type() == fs::file_type::regular) stale.push_back(entry->path());
    }
    for (const fs::path& file : stale) fs::remove(file, error);
}

// The file a write of `path` replaces: `path` itself, or, when it is a
// symbolic link, the file at the end of its chain of links (relative links
// read from the link's own folder), which need not exist yet. False with
// `error` set for a chain that does not end (ELOOP).
bool finalTarget(const std::string& path, std::string& target, int& error) {
    target = path;
    for (int hops = 0;; ++hops) {
        struct stat info;
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
        if (hops == kLinkHopLimit) {
            error = ELOOP;
            return false;
        }
        std::string next(static_cast<size_t>(PATH_MAX), '\0');
        const ssize_t length = ::readlink(target.c_str(), next.data(), next.size());
        if (length < 0 || static_cast<size_t>(length) >= next.size()) {
            error = length < 0 ? errno : ENAMETOOLONG;
            return false;
        }
        next.resize(static_cast<size_t>(length));
        target = !next.empty() && next.front() == '/' ? next : folderOf(target) + next;
    }
}

// Why the file at `target` may not be replaced, or "": a file that exists
// must be a regular file (never a folder, or a device reached through a
// link) that may be written.
std::string replaceRefusal(const std::string& target) {
    struct stat info;
    if (::stat(target.c_str(), &info) != 0) return errno == ENOENT ? "" : systemReason(errno);
    if (S_ISDIR(info.st_mode)) return systemReason(EISDIR);
    if (!S_ISREG(info.st_mode)) return "not a regular file";
    return ::access(target.c_str(), W_OK) == 0 ? "" : systemReason(errno);
}

// Writes `text` to a new temporary file beside `target` and renames it over
// `target`: "", or the system's reason for the first step it refused.
std::string writeAndRename(const std::string& target, const std::string& text) {
    std::string temp = temporaryPattern(target);
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return systemReason(errno);
    int error = takeReplacedFilesOwnerAndMode(fd, target);
    if (!error) error = writeAll(fd, text);
    if (!error && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    if (!error && std::rename(temp.c_str(), target.c_str()) != 0) error = errno;
    if (!error) return "";
    std::remove(temp.c_str());
    return systemReason(error);
}

} // namespace

Commit commitJsonText(const std::string& path, const std::string& text, long long readLimit,
                      std::string* problem) {
    // A text over the limit is refused for its size alone, without parsing it.
    const bool fits = overReadLimit(static_cast<long long>(text.size()), readLimit).empty();
    rapidjson::Document check;
    if (fits && !parseJson(check, text)) {
        if (problem) *problem = "the text is not JSON";
        return Commit::Failed;
    }
    return commitTextFile(path, text, readLimit, problem);
}

Commit commitTextFile(const std::string& path, const std::string& text, long long readLimit,
                      std::string* problem) {
    // A file its reader would refuse is never left: the old one stays whole.
    const std::string tooLong = overReadLimit(static_cast<long long>(text.size()), readLimit);
    if (!tooLong.empty()) {
        if (problem) *problem = tooLong;
        return Commit::OverReadLimit;
    }
    std::string target;
    int linkError = 0;
    std::string reason = finalTarget(path, target, linkError) ? replaceRefusal(target) : systemReason(linkError);
    if (reason.empty()) {
        removeStaleTemporaries(target);
        reason = writeAndRename(target, text);
    }
    if (problem) *problem = reason;
    return reason.empty() ? Commit::Written : Commit::Failed;
}
