#include "Application.h"

#include "AnsiText.h"

#include <QFont>
#include <QPushButton>
#include <QWidget>

namespace runtime {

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
