// Member ranges of an object's text and splicing members in: what is put in,
// where, and that everything else stays byte for byte, whatever form the file
// was written in.
#include "reflection/json_members.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(JsonMembers, ListsNamesAndRangesOfTopLevelMembersOnly) {
    // Braces and brackets inside strings and inside nested values must neither end nor split a
    // member. The spaces around the object must not enter any range.
    const std::string text = R"( {"x\"}": "[{", "\u0041" : {"k": [1, {"z": "}"}]}, "n":-1.5e3 } )";
    std::vector<JsonMemberSpan> members;
    ASSERT_TRUE(listJsonMembers(text, members));
    ASSERT_EQ(members.size(), 3u);
    const std::vector<std::string> names = {"x\"}", "A", "n"};
    // The second range keeps the space before its colon, since ranges cut the text exactly as
    // written.
    const std::vector<std::string> spans = {R"("x\"}": "[{")", R"("\u0041" : {"k": [1, {"z": "}"}]})",
                                            R"("n":-1.5e3)"};
    for (size_t i = 0; i < members.size(); ++i) {
        EXPECT_EQ(members[i].name, names[i]);
        EXPECT_EQ(text.substr(members[i].begin, members[i].end - members[i].begin), spans[i]);
    }
    // The vector still holds three members at this point, so an empty result shows the output is
    // replaced, not added to.
    EXPECT_TRUE(listJsonMembers("{}", members));
    EXPECT_TRUE(members.empty());
    // A UTF-8 byte-order mark before the object, as some editors write it.
    const std::string marked = "\xEF\xBB\xBF {\"a\": 1}";
    ASSERT_TRUE(listJsonMembers(marked, members));
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(marked.substr(members[0].begin, members[0].end - members[0].begin), "\"a\": 1");
    EXPECT_TRUE(listJsonMembers("\xEF\xBB\xBF{}", members));
    EXPECT_TRUE(members.empty());
    // Each of these fails: no object at all, a missing colon, an unclosed object at either depth,
    // a mark with nothing after it, a mark cut to two bytes, and a mark that follows a space. So
    // the mark is accepted only as the very first bytes.
    for (const char* notObject : {"", "[1]", "\"a\"", "{\"a\" 1}", "{\"a\": 1", "{\"a\": {\"b\": 1}", "\xEF\xBB\xBF",
                                  "\xEF\xBB{}", " \xEF\xBB\xBF{}"})
        EXPECT_FALSE(listJsonMembers(notObject, members)) << notObject;
}

TEST(JsonMembers, SplicesMembersInAndKeepsEverythingElse) {
    // file is the text as it stands, added is an object whose members go in, how is the mode, and
    // expected is the whole result, byte for byte.
    struct Case {
        const char* what;
        std::string file;
        std::string added;
        JsonSplice how;
        std::string expected;
    };
    const JsonSplice append = JsonSplice::Append;
    const JsonSplice replace = JsonSplice::ReplaceNamesakes;
    const std::string writerFile = "{\n    \"A\": {\n        \"n\": 1\n    }\n}";
    const std::string mark = "\xEF\xBB\xBF";
    // Each added member is copied as written in added, with its four-space indent, after a comma,
    // newline and four spaces behind the file's last member. Replacing swaps a whole member, name
    // included, so an escaped name comes out as added spells it. A file without members becomes
    // added itself and drops its own spacing. Text after the closing brace and a leading mark stay
    // where they are.
    const Case cases[] = {
        {"appended after the writer's last member", writerFile, "{\n    \"B\": {}\n}", append,
         "{\n    \"A\": {\n        \"n\": 1\n    },\n    \"B\": {}\n}"},
        {"appended beside a namesake (the plain merge)", R"({"A": 1})", "{\n    \"A\": 2\n}", append,
         "{\"A\": 1,\n    \"A\": 2}"},
        {"the first of two namesakes replaced in place; numbers and spacing kept as written",
         R"({"A": 1, "B": 0.1000000000000000055511151231257827,  "A": 2})", "{\n    \"A\": {}\n}", replace,
         R"({"A": {}, "B": 0.1000000000000000055511151231257827,  "A": 2})"},
        {"a name that is not there is appended", R"({"B":1e2}  )", "{\n    \"A\": 3\n}", replace,
         "{\"B\":1e2,\n    \"A\": 3}  "},
        {"an escaped name is matched by what it reads as", R"({"x\"}": "[{", "\u0041": {"k": [{"z": "}"}]}})",
         "{\n    \"A\": 9\n}", replace, R"({"x\"}": "[{", "A": 9})"},
        {"each added member replaces its own namesake; one without is appended", R"({"A": 1, "B": 2})",
         "{\n    \"A\": 3,\n    \"C\": 4\n}", replace, "{\"A\": 3, \"B\": 2,\n    \"C\": 4}"},
        {"a group over its names: every member in its own place", R"({"P fist": 2, "X": 3, "P": 1})",
         "{\n    \"P\": 4,\n    \"P fist\": 5\n}", replace, R"({"P fist": 5, "X": 3, "P": 4})"},
        {"added namesakes take the file's namesakes in order; the one left over is appended",
         R"({"A": 1, "B": 2, "A": 3})", "{\n    \"A\": 7,\n    \"A\": 8,\n    \"A\": 9\n}", replace,
         "{\"A\": 7, \"B\": 2, \"A\": 8,\n    \"A\": 9}"},
        {"an object without members becomes the added text", " { }\n", "{\n    \"A\": 3\n}", append,
         "{\n    \"A\": 3\n}"},
        {"a byte-order mark is kept", mark + R"({"A": 1})", "{\n    \"A\": 2\n}", replace, mark + R"({"A": 2})"},
        {"a byte-order mark is kept before the added text", mark + "{}", "{\n    \"A\": 2\n}", append,
         mark + "{\n    \"A\": 2\n}"},
        {"nothing added takes nothing out", R"({"A": 1})", "{}", replace, R"({"A": 1})"},
    };
    for (const Case& c : cases) {
        std::string result;
        ASSERT_TRUE(spliceJsonMembers(c.file, c.added, c.how, result)) << c.what;
        EXPECT_EQ(result, c.expected) << c.what;
    }
    // A failed splice must leave result as it was. A file that is not an object and an added text
    // that is not an object both fail.
    std::string result = "untouched";
    EXPECT_FALSE(spliceJsonMembers("[1]", "{\"A\": 1}", append, result));
    EXPECT_FALSE(spliceJsonMembers("{}", "[1]", append, result));
    EXPECT_EQ(result, "untouched");
}

}  // namespace
