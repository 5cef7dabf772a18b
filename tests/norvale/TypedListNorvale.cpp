// Norvale holding a list typed by hand and not yet saved: it types its command-line
// arguments into the memo, one line each, says "ready" and runs as the real program does,
// so that a test can stop it from outside. With "--import FILE" first, it then says
// "importing" and imports FILE, so that a test can stop it while it reads.
#include "norvale/TForm1.h"
#include "norvale/listbox/LineMemo.h"
#include "runtime/Application.h"
#include "runtime/ErrorBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    int loopStatus = 0;
    {
        TForm1 window;
        QTimer::singleShot(0, &window, [&window, &argc, argv] {
            const bool importing = argc > 2 && std::string(argv[1]) == "--import";
            for (int index = importing ? 3 : 1; index < argc; ++index) {
                QTest::keyClicks(window.Memo1->focusProxy(), QString::fromUtf8(argv[index]));
                QTest::keyClick(window.Memo1->focusProxy(), Qt::Key_Return);
            }
            std::cout << "ready" << std::endl;
            if (importing) {
                window.Edit1->setText(QString::fromUtf8(argv[2]));
                std::cout << "importing" << std::endl;
                runtime::guard(&window, [&window] { window.Button3Click(); });
            }
        });
        loopStatus = runtime::runMainWindow(window);
    }
    return runtime::exitStatus(loopStatus);
}
