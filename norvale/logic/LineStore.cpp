#include "norvale/logic/LineStore.h"

#include <algorithm>
#include <utility>

namespace {

// Blocks start small, for the lists of a few lines, and each is twice the last up to this.
constexpr std::size_t SmallestBlock = 256;
constexpr std::size_t LargestBlock = std::size_t{1} << 20;

} // namespace

LineStore::LineStore(std::initializer_list<std::string_view> lines)
{
    pushAll(lines);
}

LineStore::LineStore(const std::vector<std::string>& lines)
{
    pushAll(lines);
}

LineStore::LineStore(const LineStore& other)
{
    pushAll(other);
}

LineStore& LineStore::operator=(const LineStore& other)
{
    if (this != &other)
        *this = LineStore(other);
    return *this;
}

LineStore::LineStore(LineStore&& other) noexcept
{
    *this = std::move(other);
}

LineStore& LineStore::operator=(LineStore&& other) noexcept
{
    views_ = std::exchange(other.views_, {});
    blocks_ = std::exchange(other.blocks_, {});
    blockBytes_ = std::exchange(other.blockBytes_, 0);
    unusedBytes_ = std::exchange(other.unusedBytes_, 0);
    return *this;
}

void LineStore::take(std::string&& text)
{
    if (text.size() < OwnBlockText) {
        push_back(std::string_view(text));
        return;
    }
    blockBytes_ += text.capacity();
    // A block of its own goes before the block being filled, which stays the last.
    const auto at = blocks_.empty() ? blocks_.end() : blocks_.end() - 1;
    const std::string& block = **blocks_.insert(at, std::make_unique<std::string>(std::move(text)));
    views_.emplace_back(block);
}

void LineStore::set(std::size_t index, std::string_view text)
{
    forget(views_[index]);
    views_[index] = keep(text);
    packIfWasteful();
}

void LineStore::insert(std::size_t at, const std::vector<std::string_view>& texts)
{
    std::vector<std::string_view> kept;
    kept.reserve(texts.size());
    for (const std::string_view text : texts)
        kept.push_back(keep(text));
    views_.insert(views_.begin() + static_cast<std::ptrdiff_t>(at), kept.begin(), kept.end());
}

void LineStore::erase(std::size_t first, std::size_t last)
{
    const auto begin = views_.begin();
    std::for_each(begin + static_cast<std::ptrdiff_t>(first),
                  begin + static_cast<std::ptrdiff_t>(last),
                  [this](std::string_view line) { forget(line); });
    views_.erase(begin + static_cast<std::ptrdiff_t>(first),
                 begin + static_cast<std::ptrdiff_t>(last));
    packIfWasteful();
}

void LineStore::clear()
{
    views_.clear();
    blocks_.clear();
    blockBytes_ = 0;
    unusedBytes_ = 0;
}

void LineStore::append(LineStore&& other)
{
    views_.insert(views_.end(), other.views_.begin(), other.views_.end());
    // The other's last block, which may have room left, becomes the one being filled.
    blocks_.insert(blocks_.end(), std::make_move_iterator(other.blocks_.begin()),
                   std::make_move_iterator(other.blocks_.end()));
    blockBytes_ += other.blockBytes_;
    unusedBytes_ += other.unusedBytes_;
    other.clear();
}

std::string_view LineStore::keep(std::string_view text)
{
    if (text.empty())
        return {};
    std::string& block = blockWithRoom(text.size());
    const std::size_t start = block.size();
    block.append(text);
    return {block.data() + start, text.size()};
}

bool LineStore::lastBlockHasRoom(std::size_t length) const
{
    return !blocks_.empty() && blocks_.back()->capacity() - blocks_.back()->size() >= length;
}

std::size_t LineStore::blockBytesFor(std::size_t length) const
{
    if (length == 0 || lastBlockHasRoom(length))
        return 0;
    const std::size_t last = blocks_.empty() ? 0 : blocks_.back()->capacity();
    return std::max(length, std::clamp(last * 2, SmallestBlock, LargestBlock));
}

std::string& LineStore::blockWithRoom(std::size_t length)
{
    if (lastBlockHasRoom(length))
        return *blocks_.back();
    auto made = std::make_unique<std::string>();
    made->reserve(blockBytesFor(length));
    blockBytes_ += made->capacity();
    return *blocks_.emplace_back(std::move(made));
}

void LineStore::forget(std::string_view text)
{
    unusedBytes_ += text.size();
}

void LineStore::packIfWasteful(std::size_t tolerableUnused)
{
    if (unusedBytes_ > tolerableUnused && unusedBytes_ > blockBytes_ / 2)
        pack();
}

void LineStore::pack()
{
    const std::vector<std::unique_ptr<std::string>> old = std::move(blocks_);
    blocks_.clear();
    blockBytes_ = 0;
    unusedBytes_ = 0;
    for (std::string_view& line : views_)
        line = keep(line);
}

std::size_t LineStore::heldBytes() const
{
    return blockBytes_ + views_.capacity() * sizeof(std::string_view);
}

std::vector<std::string> LineStore::strings() const
{
    return {views_.begin(), views_.end()};
}

bool operator==(const LineStore& left, const LineStore& right)
{
    return std::equal(left.begin(), left.end(), right.begin(), right.end());
}
