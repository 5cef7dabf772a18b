// A tool that starts the program named by its argument and ends: it runs as the tools'
// programs do, through runApplication, and once its window shows, starts the program hidden
// and closes.
#include "runtime/Application.h"
#include "runtime/ProgramStart.h"
#include "runtime/SystemNames.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

namespace {

class StartingWindow : public QWidget {
public:
    StartingWindow()
    {
        QTimer::singleShot(0, this, [this] {
            runtime::startProgramHidden(
                this, runtime::systemNameFromQString(QCoreApplication::arguments().at(1)));
            close();
        });
    }
};

} // namespace

int main(int argc, char** argv)
{
    return runtime::runApplication<StartingWindow>(argc, argv);
}
