#include "runtime/ProgramStart.h"

#include "runtime/windows/WideNames.h"

#include <QWidget>

#include <windows.h>

namespace runtime {

// The shell opens the program as Explorer would, with its window hidden, and shows its
// own message, owned by the window, when it cannot.
void startProgramHidden(QWidget* owner, const std::string& program)
{
    const HWND ownerWindow =
        owner != nullptr ? reinterpret_cast<HWND>(owner->window()->winId()) : nullptr;
    ::ShellExecuteW(ownerWindow, L"open", system::wideShellName(program).c_str(), nullptr, nullptr,
                    SW_HIDE);
}

} // namespace runtime
