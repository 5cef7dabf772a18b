#include "runtime/Application.h"

#include "runtime/ErrorBox.h"
#include "runtime/SessionEnd.h"
#include "runtime/SideBySide.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEventLoop>
#include <QFont>
#include <QScopeGuard>
#include <QWidget>

#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace runtime {
namespace {

const char* const WindowRoleProperty = "runtimeWindowRole";

// Work that runAsideAnswering() waits for, which a stop request may have to see end.
struct WorkAside {
    explicit WorkAside(const std::function<void()>& stopWork) : stop(stopWork) {}

    const std::function<void()>& stop;
    std::mutex mutex;
    std::condition_variable endedCondition;
    bool ended = false;
};

// Innermost last.
std::vector<WorkAside*> worksAside;

QAccessibleInterface* windowInterface(const QString& /*className*/, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->property(WindowRoleProperty).toBool())
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

} // namespace

int runMainWindow(QWidget& window)
{
    closeOnStopRequest(&window);
    window.show();
    return QApplication::exec();
}

int exitStatus(int loopStatus)
{
    return errorsWereWrittenToStandardError() ? EXIT_FAILURE : loopStatus;
}

void runAsideAnswering(const std::function<void()>& aside, const std::function<void()>& here,
                       const std::function<void()>& stop)
{
    QEventLoop waiting;
    bool ended = false;
    std::exception_ptr asideFailure;
    WorkAside work(stop);
    std::jthread thread;
    try {
        thread = std::jthread([&] {
            try {
                aside();
            } catch (...) {
                asideFailure = std::current_exception();
            }
            {
                const std::lock_guard lock(work.mutex);
                work.ended = true;
            }
            work.endedCondition.notify_all();
            QMetaObject::invokeMethod(
                &waiting,
                [&] {
                    ended = true;
                    waiting.quit();
                },
                Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        // Without a thread of its own, both run here and the windows wait.
        runSideBySide(
            aside, here ? here : [] {});
        return;
    }
    worksAside.push_back(&work);
    const auto forget = qScopeGuard([] { worksAside.pop_back(); });
    std::exception_ptr hereFailure;
    try {
        if (here)
            here();
    } catch (...) {
        hereFailure = std::current_exception();
    }
    // The wait ends when `aside` does, or at once when the application is quitting. An
    // event loop that `here` ran may have seen `aside` end already.
    if (!ended)
        waiting.exec(QEventLoop::ExcludeUserInputEvents);
    if (!ended && stop)
        stop();
    thread.join();
    if (asideFailure)
        std::rethrow_exception(asideFailure);
    if (hereFailure)
        std::rethrow_exception(hereFailure);
}

void stopWorkAside()
{
    for (auto work = worksAside.rbegin(); work != worksAside.rend(); ++work) {
        if ((*work)->stop)
            (*work)->stop();
        std::unique_lock lock((*work)->mutex);
        (*work)->endedCondition.wait(lock, [&work] { return (*work)->ended; });
    }
}

void terminateApplication()
{
    QCoreApplication::quit();
}

void minimizeApplication(QWidget* mainWindow)
{
    mainWindow->setWindowState(mainWindow->windowState() | Qt::WindowMinimized);
}

QIcon toolIcon(const QString& id)
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1x%1/apps/%2.png").arg(size).arg(id),
                     QSize(size, size));
    return icon;
}

void useWindowRole(QWidget* window)
{
    static const bool installed = [] {
        QAccessible::installFactory(windowInterface);
        return true;
    }();
    (void)installed;
    window->setProperty(WindowRoleProperty, true);
}

void useWindowFont(QWidget* window)
{
    // Liberation Sans has Arial's metrics, which are near enough MS Sans Serif's for the
    // texts to fit their controls; the condensed face is the last resort.
    const QString family = QStringLiteral("MS Sans Serif");
    const QString arialMetrics = QStringLiteral("Liberation Sans");
    QFont::insertSubstitutions(family, {QStringLiteral("Microsoft Sans Serif"), arialMetrics,
                                        QStringLiteral("DejaVu Sans Condensed")});
    QFont::insertSubstitution(QStringLiteral("Arial"), arialMetrics);
    window->setFont(QFont(family, 8));
}

} // namespace runtime
