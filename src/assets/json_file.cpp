// Reading a JSON file; see json_file.h.
#include "assets/json_file.h"

#include <cstdio>
#include <utility>

#include <rapidjson/error/en.h>

#include "assets/content_report.h"

JSONFile::JSONFile(std::string path_) : path(std::move(path_)) {
    document.SetNull();
    Load();
}

// The whole file as text; false when it cannot be opened or a read fails (a
// folder opens but cannot be read).
static bool readWhole(const std::string& path, std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    char chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, n);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

void JSONFile::Load() {
    exists = false;
    document.SetNull();
    std::string text;
    if (!readWhole(path, text)) return;
    exists = true;
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (document.HasParseError()) {
        ContentReport::note(path + ": not valid JSON (" +
                            rapidjson::GetParseError_En(document.GetParseError()) + " at byte " +
                            std::to_string(document.GetErrorOffset()) + ")");
        document.SetNull();
    }
}
