// Reading a JSON file; see json_file.h.
#include "assets/json_file.h"

#include <fstream>
#include <iterator>
#include <utility>

#include <rapidjson/error/en.h>

#include "assets/content_report.h"

JSONFile::JSONFile(std::string path_) : path(std::move(path_)) {
    document.SetNull();
    Load();
}

void JSONFile::Load() {
    exists = false;
    document.SetNull();
    std::ifstream file(path, std::ios::binary);
    if (!file) return;
    exists = true;
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (document.HasParseError()) {
        ContentReport::note(path + ": not valid JSON (" +
                            rapidjson::GetParseError_En(document.GetParseError()) + " at byte " +
                            std::to_string(document.GetErrorOffset()) + ")");
        document.SetNull();
    }
}
