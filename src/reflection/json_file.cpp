// Whole-file reading and the checked, atomic JSON file write.
#include "reflection/json_file.h"

#include "platform/content_file.h"

#include <climits>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

bool readTextFile(const std::string& path, std::string& text) {
    return !readContentFile(path, kJsonFileLimit, text);
}

bool jsonTextDeeperThan(const std::string& text, int limit) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

bool parseJson(rapidjson::Document& document, const std::string& text, const std::string& source) {
    if (jsonTextDeeperThan(text, kJsonDepthLimit)) {
        if (!source.empty())
            std::cerr << source << ": nested deeper than " << kJsonDepthLimit << " levels; not read" << std::endl;
        document.SetNull();
        return false;
    }
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    return !document.HasParseError();
}

namespace {

bool writeAll(int fd, const std::string& text) {
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written <= 0) return false;
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

// The permissions the new file gets: those of the file it replaces, or the
// usual ones for a new file (read-write for all, less the umask).
mode_t targetMode(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) == 0) return info.st_mode & 07777;
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The mkstemp pattern of the temporary file beside `path`: the file name with
// ".XXXXXX" appended, the name cut short where that would pass the longest file
// name the system allows, so every file name that can be saved has one.
std::string temporaryPattern(const std::string& path) {
    const std::string suffix = ".XXXXXX";
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t longest = NAME_MAX - suffix.size();
    std::string name = path.substr(nameStart);
    if (name.size() > longest) name.resize(longest);
    return path.substr(0, nameStart) + name + suffix;
}

// Whether `name` is `base` followed by a dot and six letters or digits: the
// name of a temporary file the pattern of temporaryPattern gives.
bool isTemporaryName(const std::string& name, const std::string& base) {
    const size_t suffixLength = 7;  // ".XXXXXX" once mkstemp filled it in
    if (name.size() != base.size() + suffixLength || name.compare(0, base.size(), base) != 0) return false;
    if (name[base.size()] != '.') return false;
    for (size_t i = base.size() + 1; i < name.size(); ++i) {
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
    const fs::path target(path);
    const std::string base = target.filename().string();
    if (base.empty() || base.size() > NAME_MAX - 7) return;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code error;
    std::vector<fs::path> stale;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        if (!isTemporaryName(entry->path().filename().string(), base)) continue;
        std::error_code kind;
        if (entry->symlink_status(kind).type() == fs::file_type::regular) stale.push_back(entry->path());
    }
    for (const fs::path& file : stale) fs::remove(file, error);
}

} // namespace

bool commitJsonText(const std::string& path, const std::string& text) {
    rapidjson::Document check;
    if (!parseJson(check, text)) return false;
    return commitTextFile(path, text);
}

bool commitTextFile(const std::string& path, const std::string& text) {
    // A target that exists but may not be written stays as it is.
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) return false;

    removeStaleTemporaries(path);
    std::string temp = temporaryPattern(path);
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, targetMode(path)) == 0;
    ok = writeAll(fd, text) && ok;
    ok = (::fsync(fd) == 0) && ok;
    ok = (::close(fd) == 0) && ok;
    if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return true;
    std::remove(temp.c_str());
    return false;
}
