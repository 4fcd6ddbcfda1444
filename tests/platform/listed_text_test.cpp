// The notices' lists: none, one, two and several items, and items that hold
// the joining words themselves.
#include <gtest/gtest.h>

#include "platform/listed_text.h"

namespace {

TEST(ListedText, JoinsTheLastTwoWithAndAndTheOthersWithCommas) {
    EXPECT_EQ(listedText({}), "");
    EXPECT_EQ(listedText({"a Transform"}), "a Transform");
    EXPECT_EQ(listedText({"1", "2"}), "1 and 2");
    EXPECT_EQ(listedText({"\"a\"", "\"b\"", "\"c\""}), "\"a\", \"b\" and \"c\"");
    EXPECT_EQ(listedText({"w", "x", "y", "z"}), "w, x, y and z");
}

TEST(ListedText, KeepsItemsAsTheyAre) {
    EXPECT_EQ(listedText({"", ""}), " and ");
    EXPECT_EQ(listedText({"salt and pepper", "oil, vinegar"}), "salt and pepper and oil, vinegar");
}

}  // namespace
