#include "norvale/listbox/MemoText.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

TEST(MemoText, BytesAndDocumentTextBothWays)
{
    const struct {
        const char* name;
        std::string bytes;
        std::string utf8;
    } rows[] = {
        {"plain", "www.sito.it/a", "www.sito.it/a"},
        {"lone CR and LF as symbols", "a\rb\nc",
         "a\xE2\x90\x8D"
         "b\xE2\x90\x8A"
         "c"},
        {"CR LF pair stays a line end", "c\r\nd", "c\r\nd"},
        {"LF then CR are two symbols", "\n\r", "\xE2\x90\x8A\xE2\x90\x8D"},
        {"code page characters", "\xE8\x80\x9F", "\xC3\xA8\xE2\x82\xAC\xC5\xB8"},
        {"undefined code page bytes as C1 controls", "\x81\x8D", "\xC2\x81\xC2\x8D"},
        {"NUL and controls", std::string("\0\t\x1F", 3), std::string("\0\t\x1F", 3)},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(memoTextFromBytes(row.bytes), row.utf8) << row.name;
        EXPECT_EQ(bytesFromMemoText(row.utf8), row.bytes) << row.name;
    }
}

TEST(MemoText, TextTheCodePageCannotHoldBecomesQuestionMarks)
{
    const struct {
        const char* name;
        std::string utf8;
        std::string bytes;
    } rows[] = {
        {"outside the code page", "\xE2\x98\xBA", "?"},
        {"four-byte sequence", "\xF0\x9F\x98\x80", "?"},
        {"stray continuation byte", "a\x80z", "a?z"},
        {"cut sequence at the end", "a\xC3", "a?"},
        {"sequence broken by ASCII", "\xE2\x82z",
         "?"
         "?z"},
        {"invalid lead byte", "\xFF", "?"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(bytesFromMemoText(row.utf8), row.bytes) << row.name;
}

TEST(MemoText, LinesEndWhereTheEditorEndsThem)
{
    const struct {
        const char* name;
        std::string utf8;
        Lines lines;
    } rows[] = {
        {"empty", "", {}},
        {"no final line end", "a\r\nb", {"a", "b"}},
        {"final line end adds no line", "a\r\n", {"a"}},
        {"empty lines inside count", "a\r\n\r\n\r\nb\r\n", {"a", "", "", "b"}},
        {"lone CR and LF end lines too", "a\rb\nc", {"a", "b", "c"}},
        {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
        {"lines are decoded", "\xC3\xA8\xE2\x90\x8D\r\nx", {"\xE8\r", "x"}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(linesFromMemoText(row.utf8), row.lines) << row.name;
}

} // namespace
