#pragma once

// What the file tests share: a fresh folder under the system's temporary folder, removed
// with everything in it when the test ends, a few file chores, and the code of a raised
// I/O error.

#include "runtime/Errors.h"
#include "tests/support/SystemTesting.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

inline void writeFile(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Write permission for nobody: what the tools treat as a read-only file, also for root.
inline void makeReadOnly(const std::filesystem::path& path)
{
    using std::filesystem::perms;
    std::filesystem::permissions(path,
                                 perms::owner_write | perms::group_write | perms::others_write,
                                 std::filesystem::perm_options::remove);
}

// Removes a folder and everything in it, read-only files too, which Windows refuses to
// remove as they are.
inline void removeFolder(const std::filesystem::path& folder)
{
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(folder, ignored);
}

// The name under which a save by that process writes `target` aside.
inline std::string asideOf(const std::string& target, int processId, int count = 1)
{
    return target + ".zebrik-save-" + std::to_string(processId) + "-" + std::to_string(count) +
           ".tmp";
}

// The name under which a replace by that process keeps the old `target` out of the way.
inline std::string keptCopyOf(const std::string& target, int processId, int count = 1)
{
    return target + ".zebrik-kept-" + std::to_string(processId) + "-" + std::to_string(count) +
           ".tmp";
}

class TestFolder {
public:
    TestFolder()
    {
        std::random_device seed;
        for (int attempt = 0; attempt < 100; ++attempt) {
            root_ = std::filesystem::temp_directory_path() /
                    ("zebrik-" + std::to_string(seed()) + "-" + std::to_string(attempt));
            if (std::filesystem::create_directory(root_))
                return;
        }
        throw std::runtime_error("cannot make a temporary folder");
    }
    ~TestFolder() { removeFolder(root_); }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // The full name of a file in the folder, as the tools name files.
    std::string path(const std::string& relative) const
    {
        return systemtesting::nameOf(root_ / systemtesting::pathOf(relative));
    }

    std::string write(const std::string& relative, const std::string& bytes) const
    {
        std::string name = path(relative);
        writeFile(systemtesting::pathOf(name), bytes);
        return name;
    }

    std::string writeReadOnly(const std::string& relative, const std::string& bytes) const
    {
        std::string name = write(relative, bytes);
        makeReadOnly(systemtesting::pathOf(name));
        return name;
    }

    std::string makeFolder(const std::string& relative) const
    {
        std::string name = path(relative);
        std::filesystem::create_directories(systemtesting::pathOf(name));
        return name;
    }

    static std::string read(const std::string& name)
    {
        return readFile(systemtesting::pathOf(name));
    }

private:
    std::filesystem::path root_;
};

// Makes a folder the current one while it lives: the tools name some files relative to it.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::filesystem::path& folder)
        : previous_(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~CurrentFolder() { std::filesystem::current_path(previous_); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::filesystem::path previous_;
};

// The code of the IoError that `action` raises; -1 when it raises none.
template <typename Action>
int raisedCode(Action&& action)
{
    try {
        action();
    } catch (const runtime::IoError& error) {
        return error.code();
    }
    return -1;
}
