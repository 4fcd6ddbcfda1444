// Member ranges of a JSON object's text and splicing members in by text.
#include "reflection/json_members.h"

#include <rapidjson/document.h>

namespace {

constexpr size_t kNoJsonEnd = std::string::npos;
const char* const kMemberSeparator = ",\n    ";

bool isJsonBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

size_t skipBlanks(const std::string& text, size_t at) {
    while (at < text.size() && isJsonBlank(text[at])) ++at;
    return at;
}

// `at` is an opening quote: one past the closing quote, or kNoJsonEnd.
size_t skipJsonString(const std::string& text, size_t at) {
    for (++at; at < text.size(); ++at) {
        if (text[at] == '\\') ++at;
        else if (text[at] == '"') return at + 1;
    }
    return kNoJsonEnd;
}

// One past the value that starts at `at`, or kNoJsonEnd. Nested arrays and objects
// are passed over by counting brackets outside strings, without recursion.
size_t skipJsonValue(const std::string& text, size_t at) {
    if (at >= text.size()) return kNoJsonEnd;
    if (text[at] == '"') return skipJsonString(text, at);
    if (text[at] != '{' && text[at] != '[') {
        const size_t start = at;
        while (at < text.size() && !isJsonBlank(text[at]) && text[at] != ',' && text[at] != '}' && text[at] != ']')
            ++at;
        return at == start ? kNoJsonEnd : at;
    }
    long depth = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '"') {
            at = skipJsonString(text, at);
            if (at == kNoJsonEnd) return kNoJsonEnd;
            continue;
        }
        if (c == '{' || c == '[') ++depth;
        else if ((c == '}' || c == ']') && --depth == 0) return at + 1;
        ++at;
    }
    return kNoJsonEnd;
}

bool decodeJsonName(const std::string& quoted, std::string& name) {
    rapidjson::Document document;
    document.Parse(quoted.c_str(), quoted.size());
    if (document.HasParseError() || !document.IsString()) return false;
    name.assign(document.GetString(), document.GetStringLength());
    return true;
}

// Reads the member at `at` (a name's opening quote) into `member`.
bool readJsonMember(const std::string& text, size_t at, JsonMemberSpan& member) {
    if (at >= text.size() || text[at] != '"') return false;
    const size_t nameEnd = skipJsonString(text, at);
    if (nameEnd == kNoJsonEnd || !decodeJsonName(text.substr(at, nameEnd - at), member.name)) return false;
    size_t value = skipBlanks(text, nameEnd);
    if (value >= text.size() || text[value] != ':') return false;
    value = skipBlanks(text, value + 1);
    member.begin = at;
    member.end = skipJsonValue(text, value);
    return member.end != kNoJsonEnd;
}

std::string joinedMemberTexts(const std::string& text, const std::vector<JsonMemberSpan>& members) {
    std::string joined;
    for (const JsonMemberSpan& member : members) {
        if (!joined.empty()) joined += kMemberSeparator;
        joined.append(text, member.begin, member.end - member.begin);
    }
    return joined;
}

} // namespace

bool listJsonMembers(const std::string& text, std::vector<JsonMemberSpan>& members) {
    members.clear();
    size_t at = skipBlanks(text, 0);
    if (at >= text.size() || text[at] != '{') return false;
    at = skipBlanks(text, at + 1);
    if (at < text.size() && text[at] == '}') return true;
    for (;;) {
        JsonMemberSpan member;
        if (!readJsonMember(text, at, member)) return false;
        members.push_back(member);
        at = skipBlanks(text, member.end);
        if (at >= text.size()) return false;
        if (text[at] == '}') return true;
        if (text[at] != ',') return false;
        at = skipBlanks(text, at + 1);
    }
}

bool spliceJsonMembers(const std::string& file, const std::string& added,
                       const std::optional<std::string>& replaced, std::string& result) {
    std::vector<JsonMemberSpan> fileMembers;
    std::vector<JsonMemberSpan> addedMembers;
    if (!listJsonMembers(file, fileMembers) || !listJsonMembers(added, addedMembers)) return false;
    if (addedMembers.empty()) {
        result = file;
        return true;
    }
    if (fileMembers.empty()) {
        result = added;
        return true;
    }
    const std::string inserted = joinedMemberTexts(added, addedMembers);
    if (replaced) {
        for (const JsonMemberSpan& member : fileMembers) {
            if (member.name != *replaced) continue;
            result = file.substr(0, member.begin) + inserted + file.substr(member.end);
            return true;
        }
    }
    const size_t after = fileMembers.back().end;
    result = file.substr(0, after) + kMemberSeparator + inserted + file.substr(after);
    return true;
}
