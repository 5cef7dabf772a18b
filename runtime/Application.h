#pragma once

#include <QApplication>

class QWidget;

namespace runtime {

// The program's main block: initialise the application, create the one main window,
// run the message loop. The window is destroyed after the loop has ended.
template <typename MainWindow>
int runApplication(int argc, char** argv)
{
    QApplication application(argc, argv);
    MainWindow window;
    window.show();
    return QApplication::exec();
}

// Leaves the message loop once the running handler returns.
void terminateApplication();

// Minimising a window that is already minimised does nothing.
void minimizeApplication(QWidget* mainWindow);

} // namespace runtime
