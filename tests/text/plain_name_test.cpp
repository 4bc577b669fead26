/*
 * Checks how the last component is cut from a path and which texts pass as a plain name or as a
 * file name word.
 */
#include "text/plain_name.h"

#include <gtest/gtest.h>

namespace dk {
namespace {

// Backslash, slash, colon and '#' all separate; a text ending in a separator gives an empty name.
TEST(PlainName, LastComponent) {
  EXPECT_EQ(LastNameComponent("C:\\DIR\\A.ZIP"), "A.ZIP");
  EXPECT_EQ(LastNameComponent("../../x"), "x");
  EXPECT_EQ(LastNameComponent("1000#A.ZIP"), "A.ZIP");
  EXPECT_EQ(LastNameComponent("d:x"), "x");
  EXPECT_EQ(LastNameComponent("dir/"), "");
  EXPECT_EQ(LastNameComponent("A.ZIP"), "A.ZIP");
}

TEST(PlainName, WhatCountsAsPlain) {
  for (const char* name : {"A.ZIP", "x", "..x", "a b",
                           "\x81"
                           "ber"})
    EXPECT_TRUE(IsPlainName(name)) << name;
  for (const char* name : {"", ".", "..", "a\\b", "a/b", "c:", "a\rb"})
    EXPECT_FALSE(IsPlainName(name)) << name;
}

// Stricter than IsPlainName, which accepts the dot in "A.ZIP" and the blank in "a b".
TEST(PlainName, FileNameWords) {
  for (const char* name : {"DB0ABC", "EU", "ALLE-1", "WW_2"})
    EXPECT_TRUE(IsFileNameWord(name)) << name;
  for (const char* name : {"", "A.B", "EU WW", "A*", "A?", "A|B", "A<", "A\"", "..", "X/Y"})
    EXPECT_FALSE(IsFileNameWord(name)) << name;
}

}  // namespace
}  // namespace dk
