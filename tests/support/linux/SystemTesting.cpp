#include "tests/support/SystemTesting.h"

#include <cerrno>
#include <csignal>
#include <iconv.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace systemtesting {

const int DiskFullError = ENOSPC;
const int DeviceError = EIO;

int currentProcessId()
{
    return static_cast<int>(::getpid());
}

int endedProcessId()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return static_cast<int>(child);
}

RunningProcess::RunningProcess()
{
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("cannot start a process");
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    handle_ = child;
    id_ = static_cast<int>(child);
}

RunningProcess::~RunningProcess()
{
    ::kill(static_cast<pid_t>(handle_), SIGKILL);
    ::waitpid(static_cast<pid_t>(handle_), nullptr, 0);
}

int runProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + program);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::filesystem::path pathOf(const std::string& name)
{
    return name;
}

std::string nameOf(const std::filesystem::path& path)
{
    return path.string();
}

std::string ansiCodePageText(const std::string& utf8)
{
    const iconv_t converter = ::iconv_open("WINDOWS-1252", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("no Windows-1252 converter");
    std::string in = utf8;
    std::string out(utf8.size(), '\0');
    char* inBytes = in.data();
    char* outBytes = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    const std::size_t result = ::iconv(converter, &inBytes, &inLeft, &outBytes, &outLeft);
    ::iconv_close(converter);
    if (result == static_cast<std::size_t>(-1))
        throw std::runtime_error("Windows-1252 cannot hold " + utf8);
    out.resize(out.size() - outLeft);
    return out;
}

std::vector<DeviceName> deviceNamesIn(const std::filesystem::path& folder)
{
    if (::mkfifo((folder / "pipe").c_str(), 0666) != 0)
        throw std::runtime_error("cannot make a pipe");
    std::filesystem::create_symlink("/dev/zero", folder / "zero");
    return {{"pipe", "File access denied."}, {"zero", "File access denied."}};
}

} // namespace systemtesting
