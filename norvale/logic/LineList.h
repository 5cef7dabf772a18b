#pragma once

#include "norvale/logic/LineStore.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The ordered lines of a multi-line text box, as the list operations see them. Only a CR LF
// pair separates two lines: a text holding such pairs becomes several lines wherever it
// enters the list, and a lone CR or LF is an ordinary byte of its line. When the text ends
// in a line break, the empty line after it is not counted.
//
// Indexes count from 0. Reading past the end gives an empty line; writing or deleting past
// the end does nothing. The bulk pair lines()/setLines() lets a whole-list operation cost
// one round trip to the box instead of one per line.
class LineList {
public:
    virtual ~LineList() = default;

    virtual int count() const = 0;
    virtual std::string get(int index) const = 0;
    virtual void put(int index, std::string_view text) = 0;
    virtual void add(std::string_view text) = 0;
    virtual void remove(int index) = 0;
    virtual void clear() = 0;

    std::vector<std::string> lines() const { return view().strings(); }
    virtual void setLines(LineStore lines) = 0;
    // The lines without a copy; valid until the list changes.
    virtual const LineStore& view() const = 0;
    // Runs `change` on the lines in place and keeps the result as setLines() would, so a
    // whole-list rewrite costs neither a copy nor a round trip to the box. A change that
    // promises to bring in no CR LF pair spares the scan for them.
    using LinesChange = std::function<void(LineStore&)>;
    enum class NewPairs { Possible, None };
    virtual void changeLines(const LinesChange& change, NewPairs pairs = NewPairs::Possible) = 0;
    // Runs `scan` on the lines, which it leaves as they are: a pass that only looks, which a
    // list in a window runs while the window answers when the list is long.
    using LinesScan = std::function<void(const LineStore&)>;
    virtual void scanLines(const LinesScan& scan) { scan(view()); }
    // Deletes the lines at these indexes, given in ascending order, as one change.
    virtual void removeLines(const std::vector<int>& ascending) = 0;
    // Raises an error when the list could not hold these lines in place of its own; a list
    // in memory holds any number.
    virtual void requireRoomFor(const LineStore& /*lines*/) const {}
};

// The single-line edits on lines held in memory, as the list defines them.
void putLine(LineStore& lines, int index, std::string_view text);
void addLine(LineStore& lines, std::string_view text);
void removeLine(LineStore& lines, int index);
void removeLines(LineStore& lines, const std::vector<int>& ascending);

// Runs a change on a list's lines and splits what it brought in at CR LF pairs, also when
// the change fails part-way.
void changeLinesInPlace(LineStore& lines, const LineList::LinesChange& change,
                        LineList::NewPairs pairs);

// Splits in place every line that holds a CR LF pair, as the list would on entry.
void splitLinesAtLineBreaks(LineStore& lines);

// Cuts a text at each CR LF pair; "a\r\n" gives "a" and an empty line.
std::vector<std::string_view> splitAtLineBreaks(std::string_view text);

// A line list held in memory, with the same contract as the window's text box.
class VectorLineList : public LineList {
public:
    VectorLineList() = default;
    explicit VectorLineList(LineStore lines) { setLines(std::move(lines)); }

    int count() const override { return static_cast<int>(lines_.size()); }
    std::string get(int index) const override;
    void put(int index, std::string_view text) override;
    void add(std::string_view text) override;
    void remove(int index) override;
    void clear() override { lines_.clear(); }

    void setLines(LineStore lines) override;
    const LineStore& view() const override { return lines_; }
    void changeLines(const LinesChange& change, NewPairs pairs = NewPairs::Possible) override;
    void removeLines(const std::vector<int>& ascending) override;

private:
    LineStore lines_;
};
