#include "runtime/ErrorBox.h"

#include "runtime/AnsiText.h"
#include "runtime/Errors.h"
#include "runtime/Paths.h"
#include "runtime/SystemNames.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include <cstdio>
#include <exception>
#include <new>

namespace runtime {
namespace {

ErrorSink& errorSink()
{
    static ErrorSink sink;
    return sink;
}

bool& errorsGoToStandardError()
{
    static bool toStandardError = false;
    return toStandardError;
}

bool& errorsWentToStandardError()
{
    static bool written = false;
    return written;
}

// Records the error instead of showing it; false when it is to be shown.
bool divert(const std::string& message)
{
    if (errorSink()) {
        errorSink()(boxText(message));
        return true;
    }
    if (errorsGoToStandardError()) {
        const QByteArray text = toQString(boxText(message)).toUtf8();
        const QByteArray title = programTitle(executablePath()).toUtf8();
        std::fprintf(stderr, "%s: %s\n", title.constData(), text.constData());
        errorsWentToStandardError() = true;
        return true;
    }
    return false;
}

QMessageBox* makeBox(QWidget* owner, const std::string& message)
{
    auto* box = new QMessageBox(QMessageBox::Critical, programTitle(executablePath()),
                                toQString(boxText(message)), QMessageBox::Ok, owner);
    box->setAttribute(Qt::WA_DeleteOnClose);
    return box;
}

} // namespace

QString programTitle(const std::string& executablePath)
{
    const auto separator = executablePath.find_last_of("\\/");
    const std::string name =
        separator == std::string::npos ? executablePath : executablePath.substr(separator + 1);
    const QString title = systemNameToQString(name.substr(0, name.find('.')));
    return title.left(1) + systemLowerCase(title.mid(1));
}

std::string boxText(const std::string& message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + '.';
    return message;
}

void showErrorBox(QWidget* owner, const std::string& message)
{
    if (divert(message))
        return;
    // Owned, the box opens over its window and goes with it, not centred on the screen.
    makeBox(owner ? owner->window() : QApplication::activeWindow(), message)->exec();
}

void showErrorBoxModeless(QWidget* owner, const std::string& message)
{
    if (divert(message))
        return;
    // A program that keeps failing in the background must not pile up boxes: an open one
    // takes the newest message instead.
    static const QString boxName = QStringLiteral("runtimeModelessErrorBox");
    static QPointer<QMessageBox> unowned;
    QMessageBox* box = owner ? owner->findChild<QMessageBox*>(boxName, Qt::FindDirectChildrenOnly)
                             : unowned.data();
    if (box) {
        box->setText(toQString(boxText(message)));
    } else {
        box = makeBox(owner, message);
        box->setObjectName(boxName);
        box->setWindowModality(Qt::NonModal);
        if (!owner)
            unowned = box;
    }
    box->show();
    box->raise();
}

void setErrorSink(ErrorSink sink)
{
    errorSink() = std::move(sink);
}

void sendErrorsToStandardError()
{
    errorsGoToStandardError() = true;
}

bool errorsWereWrittenToStandardError()
{
    return errorsWentToStandardError();
}

void guard(QWidget* owner, const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::bad_alloc&) {
        showErrorBox(owner, OutOfMemoryText);
    } catch (const std::exception& error) {
        showErrorBox(owner, error.what());
    }
}

} // namespace runtime
