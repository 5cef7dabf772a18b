#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

// A whole text kept in Qt's form for a reader that asks for all of it after every key, so
// that it is not converted afresh each time. Made at the first ask; each edit since is
// noted and made in place at the next ask, so that an edit costs no more while it is kept,
// and the text moves once for the edits between two asks.
class KeptText {
public:
    // The room a text made for keeping should have past its end, so that the edits typed
    // between two asks fit without a new copy of the whole text.
    static constexpr qsizetype RoomForEdits = 1 << 16;

    void insert(int offset, const QString& text);
    void remove(int offset, int length);
    // The text changed in a way no edit tells; it is made again at the next ask.
    void forget();
    // The text, made by `make` when none is kept.
    const QString& text(const std::function<QString()>& make);

private:
    struct Edit {
        int offset;
        int removed;
        QString inserted;
    };

    void note(Edit edit);

    std::optional<QString> text_;
    std::vector<Edit> edits_;
};
