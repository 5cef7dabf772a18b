#include "runtime/ProgramStart.h"

#include "runtime/AnsiText.h"
#include "runtime/ErrorBox.h"
#include "runtime/Paths.h"
#include "runtime/SystemNames.h"

#include <QProcess>

namespace runtime {
namespace {

// Qt names the failing call before the system's reason ("execv: Permission denied");
// the user needs only the reason.
QString systemReason(const QString& errorText)
{
    const qsizetype separator = errorText.lastIndexOf(QStringLiteral(": "));
    return separator < 0 ? errorText : errorText.mid(separator + 2);
}

} // namespace

void startProgramHidden(QWidget* owner, const std::string& program)
{
    QProcess process;
    process.setProgram(systemNameToQString(toSystemPath(program)));
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // The detached start forks twice and reaps the middle process, so the program is
    // adopted by init and never lingers as our zombie.
    if (!process.startDetached())
        showErrorBoxModeless(owner, fromQString(systemReason(process.errorString())));
}

} // namespace runtime
