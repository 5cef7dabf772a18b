#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Lines held as views into blocks of text that the store owns. A million lines cost a few
// dozen allocations instead of a million, lie next to each other in the order they came in,
// and go back to the system whole when the store goes. A line written anew takes new room
// and leaves its old bytes unused; once those outweigh the lines, the store packs itself.
//
// Blocks never move, so a view stays valid while text is added; a pack moves every line,
// and only set(), erase() and packIfWasteful() pack.
class LineStore {
public:
    // From this length a text given up by its owner keeps its own room instead of a copy.
    static constexpr std::size_t OwnBlockText = std::size_t{1} << 16;

    LineStore() = default;
    LineStore(std::initializer_list<std::string_view> lines);
    // Lines given as strings are copied in; a list of them converts as a string does to a view.
    LineStore(const std::vector<std::string>& lines);
    LineStore(const LineStore& other);
    LineStore& operator=(const LineStore& other);
    // The store moved from is left empty.
    LineStore(LineStore&& other) noexcept;
    LineStore& operator=(LineStore&& other) noexcept;
    ~LineStore() = default;

    std::size_t size() const { return views_.size(); }
    bool empty() const { return views_.empty(); }
    std::string_view operator[](std::size_t index) const { return views_[index]; }
    std::string_view front() const { return views_.front(); }
    std::string_view back() const { return views_.back(); }
    auto begin() const { return views_.cbegin(); }
    auto end() const { return views_.cend(); }

    void reserve(std::size_t lines) { views_.reserve(lines); }
    std::size_t capacity() const { return views_.capacity(); }
    void push_back(std::string_view text)
    {
        // Not push_back(keep(text)): that passes the view through memory as two halves read
        // back as one, a stall on every line that doubled the time to read a list.
        const std::string_view kept = keep(text);
        views_.emplace_back(kept.data(), kept.size());
    }
    // The same for a text given up by its owner: a long one becomes a block of its own
    // instead of being copied.
    void take(std::string&& text);
    void set(std::size_t index, std::string_view text);
    void insert(std::size_t at, const std::vector<std::string_view>& texts);
    void erase(std::size_t first, std::size_t last);
    void pop_back() { erase(size() - 1, size()); }
    void clear();
    // Moves the other store's lines to the end of this one, with their blocks.
    void append(LineStore&& other);

    // The views themselves, to reorder them or to cut a line into pieces of its own text.
    // A view put here must come from this store, as a line or a part of one.
    std::vector<std::string_view>& views() { return views_; }
    // Copies a text into the store's blocks without making it a line: the view to put in
    // views(). Valid until the next pack.
    std::string_view keep(std::string_view text);
    // Notes that no line shows this text any longer.
    void forget(std::string_view text);
    // Packs the lines into new blocks once the text forgotten outweighs the lines and passes
    // what is tolerable: by default a megabyte, too little to be worth copying the lines for.
    static constexpr std::size_t TolerableUnused = std::size_t{1} << 20;
    void packIfWasteful(std::size_t tolerableUnused = TolerableUnused);

    // The bytes the store holds: its blocks and its views.
    std::size_t heldBytes() const;
    // The bytes a new block would take to keep a text of `length` bytes; 0 when the block
    // being filled has room.
    std::size_t blockBytesFor(std::size_t length) const;
    std::vector<std::string> strings() const;

    friend bool operator==(const LineStore& left, const LineStore& right);

private:
    template <typename Lines>
    void pushAll(const Lines& lines)
    {
        reserve(size() + lines.size());
        for (const std::string_view line : lines)
            push_back(line);
    }
    void pack();
    bool lastBlockHasRoom(std::size_t length) const;
    // The block being filled, or a new one when that has no room for `length` more bytes.
    std::string& blockWithRoom(std::size_t length);

    std::vector<std::string_view> views_;
    // Each block is filled within the room it was made with, so its bytes never move.
    std::vector<std::unique_ptr<std::string>> blocks_;
    std::size_t blockBytes_ = 0;
    std::size_t unusedBytes_ = 0;
};

// Starts loading the text of the line a few places after `index`, if there is one. After a
// sort the texts lie scattered in memory; a pass over the lines that asks ahead like this
// does not wait for each in turn.
inline void loadAhead(const LineStore& lines, std::size_t index)
{
    constexpr std::size_t Ahead = 8;
    if (index + Ahead < lines.size())
        __builtin_prefetch(lines[index + Ahead].data());
}
