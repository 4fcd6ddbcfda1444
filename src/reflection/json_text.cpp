// Whole-file reading and the bounded JSON parse; see json_text.h.
#include "reflection/json_text.h"

#include <iostream>

#include "platform/content_file.h"

bool readTextFile(const std::string& path, std::string& text) {
    // readContentFile returns a problem that tests true when the read failed, so its negation is
    // true only when the whole file, at most kJsonFileLimit bytes, is in text.
    return !readContentFile(path, kJsonFileLimit, text);
}

bool jsonTextDeeperThan(const std::string& text, int limit) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // A backslash skips the character after it, so an escaped quote does not end the
            // string and brackets inside strings are never counted.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // This returns at the first bracket that passes the limit: with limit 256, the 257th
            // open bracket still unclosed returns true, without scanning the rest.
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

std::string jsonDepthProblem() { return "nested deeper than " + std::to_string(kJsonDepthLimit) + " levels"; }

bool parseJson(rapidjson::Document& document, const std::string& text, const std::string& source) {
    if (jsonTextDeeperThan(text, kJsonDepthLimit)) {
        if (!source.empty())
            std::cerr << source << ": " << jsonDepthProblem() << "; not read" << std::endl;
        // A refused text leaves the document null rather than holding whatever it held before the
        // call.
        document.SetNull();
        return false;
    }
    // The length is passed with the pointer, so the parse reads exactly text.size() characters.
    document.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseFullPrecisionFlag>(text.c_str(), text.size());
    return !document.HasParseError();
}
