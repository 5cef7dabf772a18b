#pragma once

// What the tests need from the system they run on; tests/support/linux/ and windows/ each
// give all of it in that system's way.

#include <cstdint>
#include <filesystem>
#include <string>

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

// A file name as the tools hold it (the system's bytes: UTF-8) as a filesystem path, and
// back. Made with the standard library, apart from the runtime's own conversion, so that a
// test checks the runtime against it rather than against itself.
std::filesystem::path pathOf(const std::string& name);
std::string nameOf(const std::filesystem::path& path);

} // namespace systemtesting
