#include "runtime/ErrorBox.h"
#include "runtime/Errors.h"
#include "tests/support/ErrorBoxRecorder.h"
#include "tests/support/RowName.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <new>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Title {
    const char* name;
    const char* executable;
    const char* title;
};

const Title titles[] = {
    {"UpperCaseName", "C:\\Dir\\NORVALE.EXE", "Norvale"},
    {"FirstCharacterKept", "x\\ombrasco.v2.exe", "ombrasco"},
    {"NoDot", "\\usr\\bin\\TiCorda", "Ticorda"},
    {"ForwardSlashes", "/usr/local/bin/Ombrasco.exe", "Ombrasco"},
    {"DotInAFolderName", "C:\\Tools.v2\\NORVALE.EXE", "Norvale"},
    {"NoFolder", "Ticorda.exe", "Ticorda"},
    {"AccentedCapitals", "C:\\Programmi\\ARCHIVIO-ÀÈ.EXE", "Archivio-àè"},
    {"GreekCapitals", "/opt/ΑΡΧΕΙΟ", "Αρχειο"},
    {"MixedScripts", "x\\ÀRCHIVIO-ΣΥΝ-ДОК.exe", "Àrchivio-συν-док"},
};

class ProgramTitle : public testing::TestWithParam<Title> {};

TEST_P(ProgramTitle, IsTheFileNameUpToItsFirstDot)
{
    EXPECT_EQ(runtime::programTitle(GetParam().executable).toStdString(), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(Paths, ProgramTitle, testing::ValuesIn(titles), RowName());

struct Text {
    const char* name;
    std::string message;
    std::string shown;
};

// Only a last character that sorts after the full stop gets one.
const Text texts[] = {
    {"Letter", "File not found", "File not found."},
    {"Digit", "I/O error 1005", "I/O error 1005."},
    {"Quote", "'x' is not a valid integer value", "'x' is not a valid integer value."},
    {"Slash", "a/", "a/."},
    {"HighByte", "caff\xE8", "caff\xE8."},
    {"FullStop", "Done.", "Done."},
    {"Exclamation", "Stop!", "Stop!"},
    {"Hyphen", "a-", "a-"},
    {"ClosingParenthesis", "(x)", "(x)"},
    {"Empty", "", ""},
};

class BoxText : public testing::TestWithParam<Text> {};

TEST_P(BoxText, AddsAFullStopAfterCharactersThatSortAfterIt)
{
    EXPECT_EQ(runtime::boxText(GetParam().message), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Messages, BoxText, testing::ValuesIn(texts), RowName());

class Guard : public testing::Test {
protected:
    ErrorBoxRecorder recorder;
    std::vector<std::string>& shown = recorder.texts;
};

TEST_F(Guard, ShowsTheErrorOfAFailingHandlerWithAFullStop)
{
    struct Failure {
        const char* name;
        void (*handler)();
        const char* shown;
    };
    const Failure failures[] = {
        {"IoError", [] { throw runtime::IoError(2); }, "File not found."},
        {"ConvertError", [] { throw runtime::ConvertError("abc"); },
         "'abc' is not a valid integer value."},
        {"OtherException", [] { throw std::runtime_error("Something broke"); }, "Something broke."},
        {"OutOfMemory", [] { throw std::bad_alloc(); }, "Out of memory."},
    };
    for (const Failure& failure : failures) {
        shown.clear();
        EXPECT_NO_THROW(runtime::guard(nullptr, failure.handler)) << failure.name;
        EXPECT_EQ(shown, std::vector<std::string>{failure.shown}) << failure.name;
    }
}

TEST_F(Guard, ShowsNothingWhenTheHandlerSucceeds)
{
    bool ran = false;
    runtime::guard(nullptr, [&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(shown.empty());
}

// The box must open over the window whose handler failed, not unowned in the screen's middle.
TEST(ErrorBoxOwner, IsTheWindowOfTheControlThatRaisedItOrElseTheActiveWindow)
{
    QWidget window;
    auto* control = new QPushButton(&window);
    QWidget active;
    active.show();

    struct Case {
        const char* name;
        QWidget* owner;
        QWidget* boxParent;
    };
    const Case cases[] = {{"Control", control, &window}, {"NoOwner", nullptr, &active}};
    for (const Case& test : cases) {
        active.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&active));
        QWidget* parent = nullptr;
        QTimer::singleShot(0, [&parent] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            parent = box->parentWidget();
            box->accept();
        });
        runtime::guard(test.owner, [] { throw runtime::IoError(2); });
        EXPECT_EQ(parent, test.boxParent) << test.name;
    }
}

// A scheduler whose program keeps failing to start would otherwise open a box a minute.
TEST(ModelessErrorBox, KeepsOneOpenBoxPerOwnerShowingTheNewestMessage)
{
    QWidget owner;
    runtime::showErrorBoxModeless(&owner, "No such file or directory");
    runtime::showErrorBoxModeless(&owner, "Permission denied");
    const auto boxes = owner.findChildren<QMessageBox*>();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.front()->text().toStdString(), "Permission denied.");
    EXPECT_TRUE(boxes.front()->isVisible());

    boxes.front()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    runtime::showErrorBoxModeless(&owner, "Exec format error");
    const auto reopened = owner.findChildren<QMessageBox*>();
    ASSERT_EQ(reopened.size(), 1);
    EXPECT_EQ(reopened.front()->text().toStdString(), "Exec format error.");
}

} // namespace
