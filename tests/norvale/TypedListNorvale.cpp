// Norvale holding a list typed by hand and not yet saved: it types its command-line
// arguments into the memo, one line each, says "ready" and runs as the real program does,
// so that a test can stop it from outside.
#include "norvale/LineMemo.h"
#include "norvale/TForm1.h"
#include "runtime/Application.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <iostream>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    int loopStatus = 0;
    {
        TForm1 window;
        QTimer::singleShot(0, &window, [&window, &argc, argv] {
            for (int index = 1; index < argc; ++index) {
                QTest::keyClicks(window.Memo1, QString::fromUtf8(argv[index]));
                QTest::keyClick(window.Memo1, Qt::Key_Return);
            }
            std::cout << "ready" << std::endl;
        });
        loopStatus = runtime::runMainWindow(window);
    }
    return runtime::exitStatus(loopStatus);
}
