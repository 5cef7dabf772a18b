#pragma once

#include "runtime/Memory.h"

#include <QApplication>
#include <QIcon>

#include <functional>

class QWidget;

namespace runtime {

// Keeps the controls' texts within the fixed sizes the windows were laid out with. Called
// before the application starts, as a style given on the command line is; once it has
// started, leaveEnvironmentAsGiven() takes the choice out of the environment again, so
// that the programs a tool starts get the environment the user gave it.
void chooseWindowStyle();
void leaveEnvironmentAsGiven();

// Shows the one main window and runs the message loop until the window closes, the
// application is told to terminate or the system asks the program to stop.
int runMainWindow(QWidget& window);

// The status the program ends with once its main window is gone: the loop's, or a failure
// when an error after a stop request had nobody to answer it (a save that failed at a
// logout), so that whatever stopped the program can tell.
int exitStatus(int loopStatus);

// The program's main block: initialise the application, create the one main window,
// run the message loop. The window is destroyed after the loop has ended.
template <typename MainWindow>
int runApplication(int argc, char** argv)
{
    chooseWindowStyle();
    keepLargeBlocksApart();
    QApplication application(argc, argv);
    leaveEnvironmentAsGiven();
    int loopStatus = 0;
    {
        MainWindow window;
        loopStatus = runMainWindow(window);
    }
    return exitStatus(loopStatus);
}

// Leaves the message loop once the running handler returns.
void terminateApplication();

// Minimising a window that is already minimised does nothing.
void minimizeApplication(QWidget* mainWindow);

// Gives a window the tools' font, "MS Sans Serif" 8 points. Where that family, or "Arial",
// is missing, a face of Arial's metrics stands in, so texts keep within the widths they
// were laid out for.
void useWindowFont(QWidget* window);

// The icon of the tool `id` (org.zebrik.Ombrasco) in every size its program holds, for its
// window's title bar and the task bar; the program's build puts them in its resources
// (zebrik_add_tool_icon in cmake/Programs.cmake).
QIcon toolIcon(const QString& id);

// Tells screen readers that a plain widget is a main window: a top-level QWidget would
// otherwise report the client role.
void useWindowRole(QWidget* window);

} // namespace runtime
