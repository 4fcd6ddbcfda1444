// The top-level members of a JSON object's text as byte ranges, so a scene or
// prefab file can be changed member by member: members are put in or replaced
// as text, and every other member, with the text between members, stays byte
// for byte as it was (parsing and writing the whole file again would rewrite
// members the writer did not produce, and numbers that do not read back to
// the same text).
//
// Inserted members are joined the way the file writer joins members (a comma,
// a line end and four blanks); the member texts themselves are copied as they
// stand, so members cut from the writer's output keep its form.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// One member of an object's text: `text.substr(begin, end - begin)` is the
// quoted name, the colon and the value.
struct JsonMemberSpan {
    std::string name;  // the name as decoded (escapes resolved)
    size_t begin = 0;  // the name's opening quote
    size_t end = 0;    // one past the value's last character
};

// The members of the JSON object text, in order. False when the text does not
// hold a JSON object at its start (after blanks); a text that parses as an
// object always gives true.
bool listJsonMembers(const std::string& text, std::vector<JsonMemberSpan>& members);

// `file` with the members of `added` (both JSON object texts) put in: in place
// of the first member named `replaced` when there is one, else after the last
// member (an object without members becomes `added` as it stands), in
// `result`. False when either text does not hold an object. `added` without
// members leaves `file` as it is: nothing is taken out without something put
// in its place.
bool spliceJsonMembers(const std::string& file, const std::string& added,
                       const std::optional<std::string>& replaced, std::string& result);
