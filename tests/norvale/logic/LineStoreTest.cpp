#include "norvale/logic/LineStore.h"

#include <algorithm>
#include <cstdint>
#include <random>

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

// Every way a store's lines change, at random, with lines long enough that the text they
// leave unused adds up to many packs. After each step the lines must equal the same steps'
// on a plain vector, and the store must hold no more than a share over what its lines take.
TEST(LineStore, ChangesReadAsOnAPlainVectorAndPackTheUnusedText)
{
    std::mt19937 random(11);
    const auto below = [&random](std::size_t bound) {
        return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
    };
    int made = 0;
    const auto newLine = [&] {
        return "line " + std::to_string(++made) + std::string(below(4000), 'x');
    };
    LineStore store;
    Lines plain;
    for (int step = 0; step < 4000; ++step) {
        const std::size_t at = below(plain.size() + 1);
        // A list kept short makes the unused text outweigh it, and the store pack, often.
        const std::size_t kind = plain.empty() ? 0 : plain.size() > 200 ? 3 : below(6);
        switch (kind) {
        case 0: {
            const std::string line = newLine();
            store.push_back(line);
            plain.push_back(line);
            break;
        }
        case 1: {
            const std::string line = newLine();
            store.set(at % plain.size(), line);
            plain[at % plain.size()] = line;
            break;
        }
        case 2: {
            const Lines lines{newLine(), newLine()};
            store.insert(at, {lines[0], lines[1]});
            plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(at), lines.begin(),
                         lines.end());
            break;
        }
        case 3: {
            const std::size_t last = std::min(plain.size(), at + below(3));
            store.erase(at, last);
            plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(at),
                        plain.begin() + static_cast<std::ptrdiff_t>(last));
            break;
        }
        case 4: {
            LineStore other{"appended"};
            other.push_back(newLine());
            plain.emplace_back("appended");
            plain.push_back(std::string(other.back()));
            store.append(std::move(other));
            break;
        }
        default:
            std::reverse(store.views().begin(), store.views().end());
            std::reverse(plain.begin(), plain.end());
        }
        ASSERT_EQ(store.strings(), plain) << "step " << step;
        std::size_t used = 0;
        for (const std::string& line : plain)
            used += line.size();
        ASSERT_LE(store.heldBytes(), 3 * used + (std::size_t{4} << 20)) << "step " << step;
    }
}

// Lines written again and again leave their old text unused; the store packs it away
// instead of growing with every change.
TEST(LineStore, HoldsAboutWhatItsLinesTakeAfterManyChanges)
{
    LineStore store;
    for (int line = 0; line < 100; ++line)
        store.push_back(std::string(1000, 'a'));
    for (int change = 0; change < 20000; ++change)
        store.set(static_cast<std::size_t>(change % 100), std::string(1000, 'b'));
    EXPECT_EQ(store.strings(), Lines(100, std::string(1000, 'b')));
    EXPECT_LT(store.heldBytes(), std::size_t{4} << 20);
}

// A long text given up by its owner is kept in its own room, so it is never held twice;
// lines kept after it go on filling the block they were filling.
TEST(LineStore, TakesALongTextWithoutCopyingIt)
{
    LineStore store{"before"};
    std::string text(100000, 'x');
    const auto room = reinterpret_cast<std::uintptr_t>(text.data());
    store.take(std::move(text));
    store.push_back("after");
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(store[1].data()), room);
    EXPECT_EQ(store.strings(), (Lines{"before", std::string(100000, 'x'), "after"}));
    EXPECT_EQ(store[2].data(), store[0].data() + 6);
}

} // namespace
