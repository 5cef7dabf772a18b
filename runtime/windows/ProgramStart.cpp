#include "runtime/ProgramStart.h"

#include "runtime/ErrorBox.h"
#include "runtime/Errors.h"
#include "runtime/FaultInjection.h"
#include "runtime/windows/WideNames.h"

#include <QWidget>

#include <windows.h>

namespace runtime {
namespace {

// The shell opens the program as Explorer would, with its window hidden. It reports a
// failure instead of showing its own message, which a scheduler that retries every minute
// would pile up, and reports it before it returns, so that a start that cannot happen is
// never lost on a background thread.
DWORD openHidden(HWND ownerWindow, const std::wstring& program)
{
    if (const int fault = injectedFault(SystemCall::StartProgram))
        return static_cast<DWORD>(fault);
    SHELLEXECUTEINFOW execute{};
    execute.cbSize = sizeof execute;
    execute.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    execute.hwnd = ownerWindow;
    execute.lpVerb = L"open";
    execute.lpFile = program.c_str();
    execute.nShow = SW_HIDE;
    return ::ShellExecuteExW(&execute) ? ERROR_SUCCESS : ::GetLastError();
}

} // namespace

// Windows' checks stay in force: a program downloaded from the internet still meets the
// shell's security warning, and one the user declines comes back as a failure.
void startProgramHidden(QWidget* owner, const std::string& program)
{
    const HWND ownerWindow =
        owner != nullptr ? reinterpret_cast<HWND>(owner->window()->winId()) : nullptr;
    const DWORD failure = openHidden(ownerWindow, system::wideShellName(program));
    if (failure != ERROR_SUCCESS)
        showErrorBoxModeless(owner, ioErrorText(ioCodeFromSystemError(static_cast<int>(failure))));
}

} // namespace runtime
