#include "Application.h"

#include "AnsiText.h"
#include "SessionEnd.h"

#include <QFont>
#include <QPushButton>
#include <QWidget>

namespace runtime {

int runMainWindow(QWidget& window)
{
    closeOnStopRequest(&window);
    window.show();
    return QApplication::exec();
}

void terminateApplication()
{
    QCoreApplication::quit();
}

void minimizeApplication(QWidget* mainWindow)
{
    mainWindow->setWindowState(mainWindow->windowState() | Qt::WindowMinimized);
}

QPushButton* newButton(const char* text, QWidget* parent)
{
    auto* button = new QPushButton(toQString(text), parent);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

void useWindowFont(QWidget* window)
{
    const QString family = QStringLiteral("MS Sans Serif");
    QFont::insertSubstitutions(family, {QStringLiteral("Microsoft Sans Serif"),
                                        QStringLiteral("DejaVu Sans Condensed"),
                                        QStringLiteral("Liberation Sans Narrow")});
    window->setFont(QFont(family, 8));
}

} // namespace runtime
