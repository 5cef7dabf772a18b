#include "tests/norvale/listbox/ListSequence.h"

#include "norvale/listbox/LineMemo.h"

#include <deque>
#include <random>

#include <gtest/gtest.h>

namespace {

// Seeded random sequences of every kind of change to the box, checked against the plain
// list after each step; a failure names the seed and the steps that led to it.
TEST(LineMemoSequence, EveryStepLeavesTheSameLinesAsAPlainList)
{
    constexpr int Seeds = 40;
    constexpr int Steps = 150;
    for (int seed = 1; seed <= Seeds; ++seed) {
        std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
        LineMemo memo;
        memo.show();
        ListSequence sequence(memo, [&random](std::size_t below) {
            return std::uniform_int_distribution<std::size_t>(0, below - 1)(random);
        });
        std::deque<std::string> recent;
        for (int step = 1; step <= Steps; ++step) {
            recent.push_back(std::to_string(step) + ": " + sequence.step());
            if (recent.size() > 8)
                recent.pop_front();
            const std::string difference = sequence.difference();
            if (difference.empty())
                continue;
            std::string steps;
            for (const std::string& done : recent)
                steps += "\n  " + done;
            FAIL() << "seed " << seed << ": " << difference << " after" << steps;
        }
    }
}

} // namespace
