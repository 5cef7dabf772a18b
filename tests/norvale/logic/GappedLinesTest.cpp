#include "norvale/logic/GappedLines.h"

#include <random>

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

Lines readByIndex(const GappedLines& gapped)
{
    Lines lines;
    for (std::size_t index = 0; index < gapped.size(); ++index)
        lines.emplace_back(gapped[index]);
    return lines;
}

// Replacements at random places, some runs of them at one place as typing makes, read by
// index and whole in between, against the same replacements on a plain vector. The lines
// are long enough that the replaced ones add up to packs of their store, gap and all.
TEST(GappedLines, ReplacementsAnywhereReadAsOnAPlainVector)
{
    std::mt19937 random(5);
    const auto below = [&random](std::size_t bound) {
        return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
    };
    GappedLines gapped;
    Lines plain;
    int made = 0;
    for (int step = 0; step < 3000; ++step) {
        const std::size_t first = below(plain.size() + 1);
        const std::size_t count = below(std::min<std::size_t>(plain.size() - first, 3) + 1);
        Lines lines;
        for (std::size_t added = below(4); added > 0; --added)
            lines.push_back("line " + std::to_string(++made) + std::string(1000, 'x'));
        plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(first),
                    plain.begin() + static_cast<std::ptrdiff_t>(first + count));
        plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(first), lines.begin(),
                     lines.end());
        gapped.replace(first, count, lines);
        ASSERT_EQ(gapped.size(), plain.size()) << "step " << step;
        if (step % 7 == 0) {
            ASSERT_EQ(readByIndex(gapped), plain) << "step " << step;
        }
        if (step % 97 == 0) {
            ASSERT_EQ(gapped.lines(), plain) << "step " << step;
        }
    }
    EXPECT_EQ(gapped.lines(), plain);
}

// The lines changed as a whole, to another length, keep their indexes right after.
TEST(GappedLines, WholeChangeAfterAGapKeepsIndexes)
{
    GappedLines gapped;
    gapped.lines() = {"a", "b", "c"};
    gapped.replace(0, 1, {"x", "y"});
    gapped.lines().pop_back();
    EXPECT_EQ(readByIndex(gapped), (Lines{"x", "y", "b"}));
    gapped.replace(3, 0, {"z"});
    EXPECT_EQ(readByIndex(gapped), (Lines{"x", "y", "b", "z"}));
    gapped.lines().clear();
    EXPECT_TRUE(gapped.lines().empty());
    gapped.replace(0, 0, {"a"});
    EXPECT_EQ(readByIndex(gapped), Lines{"a"});
}

} // namespace
