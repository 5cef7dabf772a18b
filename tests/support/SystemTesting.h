#pragma once

// What the tests need from the system they run on; tests/support/linux/ and windows/ each
// give all of it in that system's way.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace systemtesting {

// System error numbers a test makes a call fail with through the fault hook.
extern const int DiskFullError;
extern const int DeviceError;

int currentProcessId();
// The id of a process that ran and has ended.
int endedProcessId();

// Another process, running while this lives.
class RunningProcess {
public:
    RunningProcess();
    ~RunningProcess();
    RunningProcess(const RunningProcess&) = delete;
    RunningProcess& operator=(const RunningProcess&) = delete;

    int id() const { return id_; }

private:
    std::intptr_t handle_ = 0;
    int id_ = 0;
};

// Runs `program` with these arguments in the current folder, waits for it to end and
// returns its exit status.
int runProgram(const std::string& program, const std::vector<std::string>& arguments);

// A file name as the tools hold it (the system's bytes: UTF-8) as a filesystem path, and
// back. Made with the standard library, apart from the runtime's own conversion, so that a
// test checks the runtime against it rather than against itself.
std::filesystem::path pathOf(const std::string& name);
std::string nameOf(const std::filesystem::path& path);

// UTF-8 text as Notepad saves it in "ANSI": in the system's ANSI code page, Windows-1252 on
// Linux. Throws when the code page cannot hold it.
std::string ansiCodePageText(const std::string& utf8);

// Names in `folder` of what is not a file on a disk, each with the box a browser shows when
// its settings name it: on Linux a pipe and a device made there, which open and are then
// refused as no file; on Windows the device names that every folder holds, which the open
// itself refuses with a code of the system's own (no box given: it differs between
// Windows and wine).
struct DeviceName {
    std::string name;
    std::optional<std::string> box;
};
std::vector<DeviceName> deviceNamesIn(const std::filesystem::path& folder);

} // namespace systemtesting
