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

TEST(SchedulerLook, WindowShowsTheToolsIconInEverySize)
{
    const TForm1 form;
    EXPECT_EQ(iconSizes(&form), (std::vector<int>{16, 24, 32, 48, 64, 128, 256}));
}

} // namespace
