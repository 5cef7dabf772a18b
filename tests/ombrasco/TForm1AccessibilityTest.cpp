#include "ombrasco/TForm1.h"
#include "tests/support/FileTesting.h"
#include "tests/support/WindowChecks.h"

#include "runtime/ErrorBox.h"
#include "runtime/Paths.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A first start: no archive yet, its error recorded instead of shown.
class BrowserLook : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directory(folder.root() / "DataFiles");
        runtime::overrideExecutablePath((folder.root() / "Ombrasco").string());
        runtime::setErrorSink([](const std::string&) {});
        form = std::make_unique<TForm1>();
        form->show();
    }

    void TearDown() override
    {
        form.reset();
        runtime::setErrorSink({});
        runtime::overrideExecutablePath("");
    }

    TestFolder folder;
    std::unique_ptr<TForm1> form;
};

TEST_F(BrowserLook, ScreenReadersFindTheWindowAndANameForEveryControl)
{
    EXPECT_EQ(QAccessible::queryAccessibleInterface(form.get())->role(), QAccessible::Window);
    const std::string head = "Tracciato del record HEAD:";
    const std::string records = "Tracciato del record GENERICO:";
    const std::string position = "Posizione nell'archivio HASH:";
    const std::vector<AccessibleControl> expected = {
        {QAccessible::StaticText, head, "", ""},
        {QAccessible::EditableText, head, "", head},
        {QAccessible::StaticText, records, "", ""},
        {QAccessible::EditableText, records, "", records},
        {QAccessible::StaticText, position, "", ""},
        {QAccessible::EditableText, position, "", position},
        {QAccessible::PushButton, "Vai!", "", ""},
        {QAccessible::PushButton, "<<", "Mostra il record precedente", ""},
        {QAccessible::PushButton, ">>", "Mostra il record successivo", ""},
    };
    EXPECT_EQ(accessibleControls(form.get()), expected);
}

TEST_F(BrowserLook, WindowShowsTheToolsIconInEverySize)
{
    EXPECT_EQ(iconSizes(form.get()), (std::vector<int>{16, 24, 32, 48, 64, 128, 256}));
}

TEST_F(BrowserLook, EveryCaptionShowsWhole)
{
    EXPECT_EQ(clippedTexts(form.get()), std::vector<std::string>{});
}

} // namespace
