#pragma once

#include <QApplication>

// One application object for the whole test program, created on first use.
inline QApplication& testApplication()
{
    static int argc = 1;
    static char name[] = "Norvale";
    static char* argv[] = {name, nullptr};
    static auto* application = new QApplication(argc, argv);
    return *application;
}
