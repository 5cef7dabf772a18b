#include "norvale/listbox/KeptText.h"

#include <utility>

namespace {

// Past this many edits between two asks, making the text again costs less than keeping them.
constexpr std::size_t MostEdits = 256;

} // namespace

void KeptText::insert(int offset, const QString& text)
{
    note({offset, 0, text});
}

void KeptText::remove(int offset, int length)
{
    note({offset, length, {}});
}

void KeptText::note(Edit edit)
{
    if (!text_)
        return;
    if (edits_.size() == MostEdits) {
        forget();
        return;
    }
    edits_.push_back(std::move(edit));
}

void KeptText::forget()
{
    text_.reset();
    edits_.clear();
}

const QString& KeptText::text(const std::function<QString()>& make)
{
    if (!text_)
        text_ = make();
    // Qt's replace of a range by one of another length builds a new string; these two move
    // only the text after the edit, in place.
    for (const Edit& edit : edits_) {
        text_->remove(edit.offset, edit.removed);
        text_->insert(edit.offset, edit.inserted);
    }
    edits_.clear();
    return *text_;
}
