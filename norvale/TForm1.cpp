#include "norvale/TForm1.h"

#include "norvale/listbox/LineMemo.h"
#include "norvale/logic/ImportReading.h"
#include "norvale/logic/ListOperations.h"
#include "norvale/logic/SeedFiles.h"
#include "runtime/AnsiText.h"
#include "runtime/Application.h"
#include "runtime/AsideAnswering.h"
#include "runtime/Controls.h"
#include "runtime/ErrorBox.h"
#include "runtime/IntegerText.h"
#include "runtime/SystemNames.h"

#include <QCloseEvent>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <cstdint>

namespace {

const char* const CountText = "Gli indirizzi caricati sono : ";
const char* const RestoredText =
    "La lista \xE8 stata ripristinata dalla copia lasciata da un salvataggio interrotto";
const char* const RecoveredText = "La lista che non si era potuta salvare alla fine della "
                                  "sessione \xE8 stata recuperata";
const char* const KeptUnreadText =
    "La lista su disco non era stata letta all'avvio: \xE8 conservata come ";

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    createControls();
    connectControls();
    placeControls();
    setWindowTitle(runtime::toQString("~\xB0\xB0\xB0~ Quintrel - Gestore di lista ~\xB0\xB0\xB0~"));

    // The count is kept fresh from the start, also while a start-up error box is open.
    Timer1->start();
    runtime::guard(this, [this] { FormCreate(); });
}

TForm1::~TForm1()
{
    Timer1->stop();
    destruction_.run();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (!destruction_.tryRun())
        event->ignore();
}

void TForm1::createControls()
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(QStringLiteral(":/norvale/icon.png")));
    runtime::useWindowFont(this);
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setAutoFillBackground(true);

    Panel3 = runtime::newPanel(this);
    Image1 = new QLabel(Panel3);
    Image1->setPixmap(QPixmap(QStringLiteral(":/norvale/banner.png")));
    Image1->setScaledContents(true);

    Panel2 = runtime::newPanel(this);
    Label1 = runtime::newLabel("N\xB0", Panel2);
    QFont labelFont(QStringLiteral("Arial"), 10);
    labelFont.setBold(true);
    Label1->setFont(labelFont);
    Button3 = runtime::newButton("Importa Lista Da File .txt", Panel2);
    Edit1 = new QLineEdit(Panel2);
    Button1 = runtime::newButton("Salva Lista Indirizzi", Panel2);
    Button2 = runtime::newButton("Ordina Indirizzi", Panel2);
    Button4 = runtime::newButton("Indirizzi UNICI", Panel2);
    Button5 = runtime::newButton("Esci", Panel2);

    Panel1 = runtime::newPanel(this);
    Memo1 = new LineMemo(Panel1);
    // The editor draws with its own style font, not the widget's inherited one.
    Memo1->setEditorFont(font());
    describeControls();

    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
}

// No label names the list or the import box on screen, so screen readers get names of
// their own.
void TForm1::describeControls()
{
    runtime::useWindowRole(this);
    Image1->setAccessibleName(QStringLiteral("Quintrel"));
    Memo1->setEditorAccessibleName(QStringLiteral("Lista degli indirizzi"));
    Edit1->setAccessibleName(QStringLiteral("File .txt da importare"));
}

void TForm1::connectControls()
{
    connect(Timer1, &QTimer::timeout, this, runtime::guarded(this, &TForm1::Timer1Timer));
    connect(Button1, &QPushButton::clicked, this, runtime::guarded(this, &TForm1::Button1Click));
    connect(Button2, &QPushButton::clicked, this, runtime::guarded(this, &TForm1::Button2Click));
    connect(Button3, &QPushButton::clicked, this, runtime::guarded(this, &TForm1::Button3Click));
    connect(Button4, &QPushButton::clicked, this, runtime::guarded(this, &TForm1::Button4Click));
    connect(Button5, &QPushButton::clicked, this, runtime::guarded(this, &TForm1::Button5Click));
}

void TForm1::placeControls()
{
    move(205, 138);
    setFixedSize(341, 333);

    Panel3->setGeometry(0, 0, 341, 41);
    Image1->setGeometry(Panel3->contentsRect());

    Panel2->setGeometry(0, 41, 341, 67);
    // The count's label spans its row, so that a count of more digits needs no new size: a
    // sizing would measure the text again at every line typed.
    Label1->setGeometry(8, 1, Panel2->contentsRect().right() + 1 - 8, Label1->sizeHint().height());
    Button3->setGeometry(8, 18, 121, 17);
    Edit1->setGeometry(136, 18, 193, 21);
    Button1->setGeometry(8, 42, 105, 17);
    Button2->setGeometry(120, 42, 81, 17);
    Button4->setGeometry(208, 42, 81, 17);
    Button5->setGeometry(296, 42, 33, 17);

    Panel1->setGeometry(0, 108, 341, 225);
    Memo1->setGeometry(Panel1->contentsRect());

    setTabOrder(Memo1, Button3);
    setTabOrder(Button3, Edit1);
    setTabOrder(Edit1, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button4);
    setTabOrder(Button4, Button5);
    Memo1->setFocus();
}

void TForm1::setCountText()
{
    const std::int64_t count =
        reading_ ? static_cast<std::int64_t>(reading_->lines.load()) : Memo1->count();
    const QString text = runtime::toQString(CountText + runtime::IntToStr(count));
    if (Label1->text() == text)
        return;
    Label1->setText(text);
}

void TForm1::FormCreate()
{
    const SeedListRepair repair = seedPair_.load(*Memo1);
    setCountText();
    if (repair == SeedListRepair::KeptCopyRestored)
        runtime::showErrorBox(this, RestoredText);
    if (repair == SeedListRepair::RecoveryCopyRead)
        runtime::showErrorBox(this, RecoveredText);
}

void TForm1::tellWhereUnreadListWent(const std::optional<std::string>& keptAs)
{
    if (!keptAs)
        return;
    // Appended, not summed: GCC 12 takes a sum of strings in a release build for an overlap.
    std::string text = KeptUnreadText;
    text.append("\"").append(*keptAs).append("\"");
    runtime::showErrorBox(this, text);
}

void TForm1::FormDestroy()
{
    try {
        Button4Click();
        Button1Click();
    } catch (const std::exception&) {
        // Nobody is left to try again: the list waits for the next start.
        if (runtime::sessionIsEnding())
            seedPair_.keepForRecovery(Memo1->view());
        throw;
    }
}

void TForm1::Timer1Timer()
{
    setCountText();
}

// The save may wait for a program that holds a seed file; the window answers meanwhile.
void TForm1::Button1Click()
{
    std::optional<std::string> keptAs;
    Memo1->scanWhileShowing(
        [this, &keptAs](const LineStore& lines) { keptAs = seedPair_.save(lines); });
    tellWhereUnreadListWent(keptAs);
}

void TForm1::Button2Click()
{
    SortLines(*Memo1);
}

void TForm1::Button3Click()
{
    ImportList(
        *Memo1, runtime::systemNameFromQString(Edit1->text()),
        [this] {
            Button2Click();
            Button4Click();
            // The save and the refill run side by side, and the window answers until both
            // have ended. When both fail, the save's error is the one shown: the files are
            // what must not go wrong unnoticed.
            Button1Click();
        },
        [this](const std::function<void()>& read, ReadingProgress& progress) {
            // Meanwhile the count shows the lines read so far, and the box is empty, so that
            // the memory of the list shown is free for the new one; a stop request, which
            // ends every event loop, stops the reading and the import with it.
            reading_ = &progress;
            const auto readingDone = qScopeGuard([this] { reading_ = nullptr; });
            Memo1->runWithoutDocument([&] {
                runtime::runAsideAnswering(read, {},
                                           [&progress] { progress.stopRequested = true; });
            });
        });
}

void TForm1::Button4Click()
{
    UniqueLines(*Memo1);
}

void TForm1::Button5Click()
{
    Button4Click();
    Button1Click();
    runtime::terminateApplication();
}
