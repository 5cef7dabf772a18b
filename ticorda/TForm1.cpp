/*
 * Runs a small fixed-size window that starts a program in timed bursts. The constructor builds the
 * controls, then FormCreate stores the program folder, starts the timer and minimises. Timer ticks
 * and button clicks both go through Button1Click to LaunchCrawler, but only ticks move TickCount,
 * so a manual launch never shifts the cycle.
 */
#include "ticorda/TForm1.h"

#include "common/ZebrikArchiveLibrary.h"
#include "runtime/Application.h"
#include "runtime/Controls.h"
#include "runtime/ErrorBox.h"
#include "runtime/Paths.h"
#include "runtime/ProgramStart.h"

#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>

namespace {

// In milliseconds, as QTimer expects.
constexpr int LaunchInterval = 60000;
constexpr int StartsPerCycle = 5;
constexpr int CycleLength = 20;

} // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint)
{
    Button1 = runtime::newButton("Lancia", this);
    LaunchTimer = new QTimer(this);
    LaunchTimer->setInterval(LaunchInterval);

    connect(Button1, &QPushButton::clicked, this, runtime::guarded(this, &TForm1::Button1Click));
    connect(LaunchTimer, &QTimer::timeout, this, runtime::guarded(this, &TForm1::LaunchTimerTimer));

    setWindowIcon(runtime::toolIcon(QStringLiteral("org.zebrik.Ticorda")));
    runtime::useWindowFont(this);
    runtime::useWindowRole(this);
    move(239, 294);
    setFixedSize(275, 106);
    Button1->setGeometry(104, 80, 75, 17);
    setWindowTitle(QStringLiteral("Ticorda"));

    // Comes last because FormCreate starts LaunchTimer, which has to exist and be connected by
    // then.
    runtime::guard(this, [this] { FormCreate(); });
}

void TForm1::FormCreate()
{
    ExeDir = ZebrikArchiveLibrary::ExtractDir(runtime::executablePath());
    LaunchTimer->start();
    runtime::minimizeApplication(this);
}

void TForm1::LaunchTimerTimer()
{
    // Counting before the tests makes ticks 1 to 5 launch and 6 to 20 pass idle; tick 20 resets to
    // 0, so tick 21 counts as 1 and launches again.
    ++TickCount;
    if (TickCount <= StartsPerCycle)
        Button1Click();
    if (TickCount >= CycleLength)
        TickCount = 0;
}

void TForm1::Button1Click()
{
    LaunchCrawler();
}

void TForm1::FormCanResize()
{
    runtime::minimizeApplication(this);
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    // Qt reports a size change only once it has happened; the first report, while the
    // window is first shown, belongs to building the window and does not count.
    QWidget::resizeEvent(event);
    if (event->oldSize().isValid())
        runtime::guard(this, [this] { FormCanResize(); });
}

void TForm1::LaunchCrawler()
{
    // Nothing is inserted between folder and name, so ExeDir must already end with a separator.
    runtime::startProgramHidden(this, ExeDir + "Crawler.exe");
}
