#include "tests/support/WindowChecks.h"
#include "ticorda/TForm1.h"

#include <gtest/gtest.h>

namespace {

TEST(SchedulerLook, ScreenReadersFindTheWindowAndTheButtonAndItsCaptionShowsWhole)
{
    TForm1 form;
    form.show();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&form)->role(), QAccessible::Window);
    const std::vector<AccessibleControl> expected = {{QAccessible::PushButton, "Lancia", "", ""}};
    EXPECT_EQ(accessibleControls(&form), expected);
    EXPECT_EQ(clippedTexts(&form), std::vector<std::string>{});
}

} // namespace
