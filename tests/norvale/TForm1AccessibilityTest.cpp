#include "norvale/TForm1.h"
#include "tests/norvale/ScratchFolder.h"
#include "tests/support/WindowChecks.h"

#include "runtime/AnsiText.h"
#include "runtime/ErrorBox.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The window on a seed list of a few lines, in a folder of its own.
class ListManagerLook : public ScratchFolder {
protected:
    void SetUp() override
    {
        ScratchFolder::SetUp();
        runtime::setErrorSink([](const std::string&) {});
        writeFile("firsturls.txt", seedRecords({"www.ansa.it", "www.rai.it"}));
        form = std::make_unique<TForm1>();
        form->show();
    }

    void TearDown() override
    {
        form.reset();
        runtime::setErrorSink({});
        ScratchFolder::TearDown();
    }

    std::unique_ptr<TForm1> form;
};

TEST_F(ListManagerLook, ScreenReadersFindTheWindowAndANameForEveryControl)
{
    EXPECT_EQ(QAccessible::queryAccessibleInterface(form.get())->role(), QAccessible::Window);
    const std::vector<AccessibleControl> expected = {
        {QAccessible::Graphic, "Quintrel", "", ""},
        {QAccessible::StaticText, "Gli indirizzi caricati sono : 2", "", ""},
        {QAccessible::PushButton, "Importa Lista Da File .txt", "", ""},
        {QAccessible::EditableText, "File .txt da importare", "", ""},
        {QAccessible::PushButton, "Salva Lista Indirizzi", "", ""},
        {QAccessible::PushButton, "Ordina Indirizzi", "", ""},
        {QAccessible::PushButton, "Indirizzi UNICI", "", ""},
        {QAccessible::PushButton, "Esci", "", ""},
        {QAccessible::EditableText, "Lista degli indirizzi", "", ""},
    };
    EXPECT_EQ(accessibleControls(form.get()), expected);
}

// The counter grows with the list: a seven-digit count must still show whole.
TEST_F(ListManagerLook, EveryCaptionShowsWholeAlsoWithALongCount)
{
    EXPECT_EQ(clippedTexts(form.get()), std::vector<std::string>{});
    form->Label1->setText(runtime::toQString("Gli indirizzi caricati sono : 9999999"));
    form->Label1->adjustSize();
    EXPECT_EQ(clippedTexts(form.get()), std::vector<std::string>{});
}

} // namespace
