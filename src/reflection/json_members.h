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
// hold a JSON object at its start (after a UTF-8 byte-order mark and blanks);
// a text that parses as an object always gives true.
bool listJsonMembers(const std::string& text, std::vector<JsonMemberSpan>& members);

// Where spliceJsonMembers puts each added member.
enum class JsonSplice {
    Append,            // after the file's last member
    ReplaceNamesakes,  // in place of the file's first member of its own name
                       // (of two added namesakes, the second takes the
                       // second's place); after the last member when none
};

// `file` with the members of `added` (both JSON object texts) put in as `how`
// says, in `result`; appended members keep their order. An object without
// members becomes `added` as it stands (behind the file's byte-order mark,
// when it has one). False when either text does not hold an object. `added`
// without members leaves `file` as it is: nothing is taken out without
// something put in its place.
bool spliceJsonMembers(const std::string& file, const std::string& added, JsonSplice how, std::string& result);
