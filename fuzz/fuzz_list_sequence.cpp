// The window's text box against the plain list: the input chooses a sequence of the list's
// own edits, bulk changes, edits typed into the editor, work aside with a call of the box
// meanwhile, which it must refuse, and turns of the event loop, and after every step the box
// must hold the plain list's lines and show them.

#include "fuzz/FuzzSupport.h"
#include "norvale/listbox/LineMemo.h"
#include "tests/norvale/listbox/ListSequence.h"

#include <QApplication>

#include <cstdint>
#include <memory>

namespace {

// The choices, two bytes each, from the input; zeros once it is used up.
class InputChoices {
public:
    InputChoices(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::size_t operator()(std::size_t below)
    {
        unsigned value = 0;
        for (int byte = 0; byte < 2; ++byte) {
            value = value << 8 | (used_ < size_ ? data_[used_] : 0U);
            ++used_;
        }
        return value % below;
    }

    bool usedUp() const { return used_ >= size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t used_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Kept to the end: destroyed among the exit handlers, it would outlive what it needs.
    static const auto* application = new QApplication(*argc, *argv);
    (void)application;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto choices = std::make_shared<InputChoices>(data, size);
    LineMemo memo;
    ListSequence sequence(memo, [choices](std::size_t below) { return (*choices)(below); });
    std::string steps;
    while (!choices->usedUp()) {
        steps += sequence.step() + "; ";
        const std::string difference = sequence.difference();
        if (!difference.empty())
            fuzzing::fail("the box holds the plain list's lines", steps, difference);
    }
    return 0;
}
