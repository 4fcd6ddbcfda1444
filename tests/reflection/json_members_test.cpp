// Member ranges of an object's text and splicing members in: what is put in,
// where, and that everything else stays byte for byte, whatever form the file
// was written in.
#include "reflection/json_members.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(JsonMembers, ListsNamesAndRangesOfTopLevelMembersOnly) {
    const std::string text = R"( {"x\"}": "[{", "\u0041" : {"k": [1, {"z": "}"}]}, "n":-1.5e3 } )";
    std::vector<JsonMemberSpan> members;
    ASSERT_TRUE(listJsonMembers(text, members));
    ASSERT_EQ(members.size(), 3u);
    const std::vector<std::string> names = {"x\"}", "A", "n"};
    const std::vector<std::string> spans = {R"("x\"}": "[{")", R"("\u0041" : {"k": [1, {"z": "}"}]})",
                                            R"("n":-1.5e3)"};
    for (size_t i = 0; i < members.size(); ++i) {
        EXPECT_EQ(members[i].name, names[i]);
        EXPECT_EQ(text.substr(members[i].begin, members[i].end - members[i].begin), spans[i]);
    }
    EXPECT_TRUE(listJsonMembers("{}", members));
    EXPECT_TRUE(members.empty());
    for (const char* notObject : {"", "[1]", "\"a\"", "{\"a\" 1}", "{\"a\": 1", "{\"a\": {\"b\": 1}"})
        EXPECT_FALSE(listJsonMembers(notObject, members)) << notObject;
}

TEST(JsonMembers, SplicesMembersInAndKeepsEverythingElse) {
    struct Case {
        const char* what;
        std::string file;
        std::string added;
        std::optional<std::string> replaced;
        std::string expected;
    };
    const std::string writerFile = "{\n    \"A\": {\n        \"n\": 1\n    }\n}";
    const Case cases[] = {
        {"appended after the writer's last member", writerFile, "{\n    \"B\": {}\n}", std::nullopt,
         "{\n    \"A\": {\n        \"n\": 1\n    },\n    \"B\": {}\n}"},
        {"the first of two namesakes replaced in place; numbers and spacing kept as written",
         R"({"A": 1, "B": 0.1000000000000000055511151231257827,  "A": 2})", "{\n    \"A\": {}\n}", "A",
         R"({"A": {}, "B": 0.1000000000000000055511151231257827,  "A": 2})"},
        {"a name that is not there is appended", R"({"B":1e2}  )", "{\n    \"A\": 3\n}", "A",
         "{\"B\":1e2,\n    \"A\": 3}  "},
        {"an escaped name is matched by what it reads as", R"({"x\"}": "[{", "\u0041": {"k": [{"z": "}"}]}})",
         "{\n    \"A\": 9\n}", "A", R"({"x\"}": "[{", "A": 9})"},
        {"every added member takes the replaced one's place, in order", R"({"A": 1, "B": 2})",
         "{\n    \"A\": 3,\n    \"C\": 4\n}", "A", "{\"A\": 3,\n    \"C\": 4, \"B\": 2}"},
        {"an object without members becomes the added text", " { }\n", "{\n    \"A\": 3\n}", std::nullopt,
         "{\n    \"A\": 3\n}"},
        {"nothing added takes nothing out", R"({"A": 1})", "{}", "A", R"({"A": 1})"},
    };
    for (const Case& c : cases) {
        std::string result;
        ASSERT_TRUE(spliceJsonMembers(c.file, c.added, c.replaced, result)) << c.what;
        EXPECT_EQ(result, c.expected) << c.what;
    }
    std::string result = "untouched";
    EXPECT_FALSE(spliceJsonMembers("[1]", "{\"A\": 1}", std::nullopt, result));
    EXPECT_FALSE(spliceJsonMembers("{}", "[1]", std::nullopt, result));
    EXPECT_EQ(result, "untouched");
}

}  // namespace
