#include "ombrasco/TForm1.h"

#include "common/ZebrikArchiveLibrary.h"
#include "runtime/AnsiText.h"
#include "runtime/Application.h"
#include "runtime/Controls.h"
#include "runtime/ErrorBox.h"
#include "runtime/IntegerText.h"
#include "runtime/Paths.h"
#include "runtime/SystemNames.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <vector>

namespace {

// The window's outer size is 555x450; the client area is what a classic frame (4-pixel
// borders, 19-pixel caption) leaves of it, and the controls are placed in it.
constexpr int FrameBorder = 4;
constexpr int CaptionHeight = 19;
constexpr QRect OuterGeometry(277, 291, 555, 450);

void showLines(QPlainTextEdit* box, const std::vector<std::string>& lines)
{
    box->clear();
    for (const std::string& line : lines)
        box->appendPlainText(runtime::toQString(line));
}

QPlainTextEdit* makeTextBox(QWidget* parent)
{
    auto* box = new QPlainTextEdit(parent);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves to the next control instead of typing a tab.
    box->setTabChangesFocus(true);
    return box;
}

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    createControls();
    connectControls();
    placeControls();
    setWindowTitle(runtime::toQString("Tool per visualizzare records in archivio HASH."));
    runtime::guard(this, [this] { FormCreate(); });
}

TForm1::~TForm1()
{
    runtime::guard(this, [this] { FormDestroy(); });
}

void TForm1::createControls()
{
    setWindowIcon(runtime::toolIcon(QStringLiteral("org.zebrik.Ombrasco")));
    runtime::useWindowFont(this);
    QFont bold = font();
    bold.setBold(true);

    Label3 = runtime::withFont(runtime::newLabel("Tracciato del record HEAD:", this), bold);
    Head = makeTextBox(this);
    Label2 = runtime::withFont(runtime::newLabel("Tracciato del record GENERICO:", this), bold);
    Records = makeTextBox(this);
    Label1 = runtime::withFont(runtime::newLabel("Posizione nell'archivio HASH:", this), bold);
    EditPos = new QLineEdit(this);
    Button3 = runtime::withFont(runtime::newButton("Vai!", this), bold);
    Button1 = runtime::withFont(runtime::newButton("<<", this), bold);
    Button2 = runtime::withFont(runtime::newButton(">>", this), bold);
    describeControls();
}

// Screen readers name each box by its label; the arrows keep their captions as names.
void TForm1::describeControls()
{
    runtime::useWindowRole(this);
    Label3->setBuddy(Head);
    Label2->setBuddy(Records);
    Label1->setBuddy(EditPos);
    Button1->setAccessibleDescription(QStringLiteral("Mostra il record precedente"));
    Button2->setAccessibleDescription(QStringLiteral("Mostra il record successivo"));
}

void TForm1::connectControls()
{
    connect(Button1, &QPushButton::clicked, this, runtime::guarded(this, &TForm1::Button1Click));
    connect(Button2, &QPushButton::clicked, this, runtime::guarded(this, &TForm1::Button2Click));
    connect(Button3, &QPushButton::clicked, this, runtime::guarded(this, &TForm1::Button3Click));
}

void TForm1::placeControls()
{
    Label3->move(8, 8);
    Head->setGeometry(0, 24, 545, 177);
    Label2->move(8, 208);
    Records->setGeometry(0, 224, 545, 161);
    Label1->move(8, 396);
    EditPos->setGeometry(184, 392, 49, 21);
    Button3->setGeometry(240, 396, 43, 17);
    Button1->setGeometry(448, 396, 43, 17);
    Button2->setGeometry(496, 396, 43, 17);
    for (QLabel* label : {Label1, Label2, Label3})
        label->adjustSize();

    setTabOrder(Records, Button1);
    setTabOrder(Button1, EditPos);
    setTabOrder(EditPos, Button2);
    setTabOrder(Button2, Button3);
    setTabOrder(Button3, Head);
    Records->setFocus();

    // No layout: the controls keep their places and sizes when the window is resized.
    move(OuterGeometry.topLeft());
    resize(OuterGeometry.width() - 2 * FrameBorder,
           OuterGeometry.height() - 2 * FrameBorder - CaptionHeight);
}

void TForm1::FormCreate()
{
    ExeDir = ZebrikArchiveLibrary::ExtractDir(runtime::executablePath());
    const std::string name = ZebrikArchiveLibrary::GetHashFileName(ExeDir);
    archive.open(ExeDir + "DataFiles/" + runtime::systemNameFromText(name));
    archive.LoadHeader();
    PrintHeader();
    Position = 0;
    showPosition();
    archive.LoadRecord(Position);
    PrintRecord();
}

void TForm1::FormDestroy()
{
    archive.close();
}

void TForm1::Button1Click()
{
    if (Position > 0)
        --Position;
    showPosition();
    archive.LoadRecord(Position);
    PrintRecord();
}

void TForm1::Button2Click()
{
    // Cardinality is the highest position reached, not one past it.
    if (Position < archive.header().Cardinality())
        ++Position;
    showPosition();
    archive.LoadRecord(Position);
    PrintRecord();
}

void TForm1::Button3Click()
{
    Position = runtime::StrToInt(runtime::fromQString(EditPos->text()));
    archive.LoadRecord(Position);
    PrintRecord();
}

void TForm1::PrintHeader()
{
    showLines(Head, headerLines(archive.header(), archive.fileRecords()));
}

void TForm1::PrintRecord()
{
    showLines(Records, recordLines(archive.record()));
}

void TForm1::showPosition()
{
    EditPos->setText(runtime::toQString(runtime::IntToStr(Position)));
}
