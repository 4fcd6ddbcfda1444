// Member ranges of a JSON object's text and splicing members in by text.
#include "reflection/json_members.h"

#include <rapidjson/document.h>

namespace {

constexpr size_t kNoJsonEnd = std::string::npos;
const char* const kMemberSeparator = ",\n    ";

// The UTF-8 byte-order mark some editors put at the start of a file.
const char* const kByteOrderMark = "\xEF\xBB\xBF";
constexpr size_t kByteOrderMarkLength = 3;

bool startsWithByteOrderMark(const std::string& text) {
    return text.compare(0, kByteOrderMarkLength, kByteOrderMark) == 0;
}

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

constexpr size_t kNoMember = static_cast<size_t>(-1);

// The first of `members` named `name` that is not yet `placed`, or kNoMember.
size_t unplacedNamesake(const std::vector<JsonMemberSpan>& members, const std::vector<bool>& placed,
                        const std::string& name) {
    for (size_t i = 0; i < members.size(); ++i)
        if (!placed[i] && members[i].name == name) return i;
    return kNoMember;
}

} // namespace

bool listJsonMembers(const std::string& text, std::vector<JsonMemberSpan>& members) {
    members.clear();
    size_t at = skipBlanks(text, startsWithByteOrderMark(text) ? kByteOrderMarkLength : 0);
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

bool spliceJsonMembers(const std::string& file, const std::string& added, JsonSplice how, std::string& result) {
    std::vector<JsonMemberSpan> fileMembers;
    std::vector<JsonMemberSpan> addedMembers;
    if (!listJsonMembers(file, fileMembers) || !listJsonMembers(added, addedMembers)) return false;
    if (addedMembers.empty()) {
        result = file;
        return true;
    }
    if (fileMembers.empty()) {
        result = (startsWithByteOrderMark(file) ? kByteOrderMark : "") + added;
        return true;
    }
    // The n-th added member of a name replaces the n-th file member of that
    // name; the added members left over are appended.
    std::vector<bool> placed(addedMembers.size(), false);
    result.clear();
    size_t copied = 0;
    for (size_t i = 0; i < fileMembers.size(); ++i) {
        const size_t replacing = how == JsonSplice::ReplaceNamesakes
                                     ? unplacedNamesake(addedMembers, placed, fileMembers[i].name)
                                     : kNoMember;
        if (replacing == kNoMember) continue;
        placed[replacing] = true;
        const JsonMemberSpan& member = addedMembers[replacing];
        result.append(file, copied, fileMembers[i].begin - copied);
        result.append(added, member.begin, member.end - member.begin);
        copied = fileMembers[i].end;
    }
    const size_t after = fileMembers.back().end;
    result.append(file, copied, after - copied);
    for (size_t i = 0; i < addedMembers.size(); ++i) {
        if (placed[i]) continue;
        result += kMemberSeparator;
        result.append(added, addedMembers[i].begin, addedMembers[i].end - addedMembers[i].begin);
    }
    result.append(file, after, std::string::npos);
    return true;
}
