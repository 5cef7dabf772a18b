#pragma once

// A file that another program (HoldFile.exe, built beside the tests) holds open while this
// lives, for reading, sharing with others what `sharing` names ("r", "w", "d" or "-"). The
// program lets go after `milliseconds`, or when this ends, whichever comes first.

#include <windows.h>

#include <stdexcept>
#include <string>

class HeldFile {
public:
    HeldFile(const std::wstring& program, const std::string& name, const std::string& sharing,
             unsigned milliseconds)
    {
        SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE reading = nullptr;
        HANDLE writing = nullptr;
        if (::CreatePipe(&reading, &writing, &inherited, 0) == 0)
            throw std::runtime_error("cannot make a pipe");
        ::SetHandleInformation(reading, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = writing;
        startup.hStdError = writing;
        std::wstring line = L"HoldFile \"" + std::wstring(name.begin(), name.end()) + L"\" " +
                            std::wstring(sharing.begin(), sharing.end()) + L" " +
                            std::to_wstring(milliseconds);
        const bool started = ::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                                              0, nullptr, nullptr, &startup, &process_) != 0;
        ::CloseHandle(writing);
        std::string said;
        char character = 0;
        DWORD read = 0;
        while (started && said.find('\n') == std::string::npos &&
               ::ReadFile(reading, &character, 1, &read, nullptr) != 0 && read == 1)
            said += character;
        ::CloseHandle(reading);
        if (!started)
            throw std::runtime_error("cannot start HoldFile");
        if (said != "held\n") {
            end();
            throw std::runtime_error("HoldFile could not hold " + name + ": " + said);
        }
    }
    ~HeldFile() { end(); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

private:
    void end()
    {
        if (process_.hProcess == nullptr)
            return;
        ::TerminateProcess(process_.hProcess, 0);
        ::WaitForSingleObject(process_.hProcess, INFINITE);
        ::CloseHandle(process_.hThread);
        ::CloseHandle(process_.hProcess);
        process_ = {};
    }

    PROCESS_INFORMATION process_{};
};
