#include "norvale/logic/LineSet.h"
#include "norvale/logic/LineStore.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Lines equal to the byte, however long and wherever they differ, and through the growth of
// the set from its first slots to many times as many.
TEST(LineSet, KeepsEachLineOnce)
{
    const std::string longStart(5000, 'x');
    LineStore lines;
    LineSet seen(lines);
    const auto offer = [&](const std::string& line) {
        const bool added = seen.insert(line, lines.size());
        if (added)
            lines.push_back(line);
        return added;
    };
    EXPECT_TRUE(offer(""));
    EXPECT_FALSE(offer(""));
    EXPECT_TRUE(offer(longStart + "a"));
    EXPECT_TRUE(offer(longStart + "b"));
    EXPECT_FALSE(offer(longStart + "a"));
    EXPECT_TRUE(offer("a"));
    EXPECT_TRUE(offer("A"));
    EXPECT_TRUE(offer(std::string("a\0", 2)));
    for (int round = 0; round < 2; ++round)
        for (int number = 0; number < 100000; ++number)
            EXPECT_EQ(offer("www.example" + std::to_string(number) + ".org"), round == 0);
    EXPECT_EQ(seen.size(), 100006u);
    EXPECT_EQ(lines.size(), 100006u);
    EXPECT_LE(seen.heldBytes(), LineSet::bytesToHold(lines.size()));
}

TEST(EstimateDistinctLines, CountsFewExactlyAndManyClosely)
{
    const struct {
        const char* name;
        int distinct;
        int copies;
    } rows[] = {
        {"one line many times", 1, 50000},      {"a few hundred lines", 300, 20},
        {"many lines once", 200000, 1},         {"many lines twice", 100000, 2},
        {"many lines, many copies", 20000, 10},
    };
    for (const auto& row : rows) {
        LineStore lines;
        for (int copy = 0; copy < row.copies; ++copy)
            for (int number = 0; number < row.distinct; ++number)
                lines.push_back("host" + std::to_string(number) + ".it/");
        const double estimate = static_cast<double>(estimateDistinctLines(lines));
        if (row.distinct < 512)
            EXPECT_EQ(estimate, row.distinct) << row.name;
        else
            EXPECT_NEAR(estimate, row.distinct, row.distinct * 0.15) << row.name;
    }
}

} // namespace
