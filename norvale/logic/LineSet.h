#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class LineStore;

// The distinct lines of a store, found by their hash: each slot names a line of the store by
// its index, so the set holds no text of its own and stays valid while the store packs. It
// knows only the lines it was given; the store may hold others.
class LineSet {
public:
    explicit LineSet(const LineStore& lines);

    // Adds the line that has, or is about to have, this index in the store, unless an equal
    // line is in the set already; returns whether it was added.
    bool insert(std::string_view line, std::size_t index);
    bool contains(std::string_view line) const;

    std::size_t size() const { return size_; }
    std::size_t heldBytes() const { return slots_.capacity() * sizeof(Slot); }
    // The bytes the set takes while it grows for one more line: the new slots beside the old.
    std::size_t bytesToAddOne() const;
    // The most a set of this many lines takes, growth included.
    static std::size_t bytesToHold(std::size_t lines);

private:
    // The line's index plus one, 0 for an empty slot: four bytes a slot keep a set of a
    // million lines within a few megabytes, and its line's length tells most unequal lines
    // apart without reading their text.
    using Slot = std::uint32_t;

    // At most half the slots are taken, so a line that is not in the set is told in a few.
    bool needsToGrow() const { return (size_ + 1) * 2 > slots_.size(); }
    void grow();
    void place(std::uint64_t hash, std::size_t index);
    // The slot that holds a line equal to `line`, or the empty slot where it would go.
    std::size_t find(std::string_view line, std::uint64_t hash) const;

    const LineStore& lines_;
    std::vector<Slot> slots_;
    std::size_t size_ = 0;
};

// How many distinct lines the store holds, estimated from its smallest hashes in one pass
// that reads each line once and keeps a few hundred numbers: exact below that many, and
// within a few per cent above.
std::size_t estimateDistinctLines(const LineStore& lines);
