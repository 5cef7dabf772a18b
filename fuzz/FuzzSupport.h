#pragma once

// What the fuzz targets share: a scratch folder made once per process, in memory where the
// system offers one, a quick way to put the input into a file there, and the report of a
// broken property, which aborts so that libFuzzer keeps the input.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <type_traits>
#include <unistd.h>

namespace fuzzing {

class ScratchFolder {
public:
    ScratchFolder()
    {
        std::error_code error;
        const std::filesystem::path memory = "/dev/shm";
        const auto base = std::filesystem::is_directory(memory, error)
                              ? memory
                              : std::filesystem::temp_directory_path();
        std::string pattern = (base / "zebrik-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        path_ = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline const ScratchFolder& scratch()
{
    static const ScratchFolder folder;
    return folder;
}

// Bytes outside printable ASCII as \xNN, so a report shows exactly what differed.
inline std::string printable(std::string_view bytes)
{
    std::string text;
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (value >= 32 && value < 127 && value != '\\') {
            text += byte;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", value);
            text += escaped;
        }
    }
    return text;
}

// Fails, and so ends the run on this input, with what was expected and what came.
[[noreturn]] inline void fail(std::string_view what, std::string_view expected,
                              std::string_view actual)
{
    std::fprintf(stderr, "property broken: %.*s\n  expected: [%s]\n  actual:   [%s]\n",
                 static_cast<int>(what.size()), what.data(), printable(expected).c_str(),
                 printable(actual).c_str());
    std::abort();
}

template <typename Value>
void expectEqual(std::string_view what, const Value& expected, const Value& actual)
{
    if (expected == actual)
        return;
    if constexpr (std::is_convertible_v<Value, std::string_view>)
        fail(what, expected, actual);
    else
        fail(what, std::to_string(expected), std::to_string(actual));
}

// Replaces the file's content with the bytes; plain system calls, as this runs every time.
inline void writeBytes(const std::string& name, const void* data, std::size_t size)
{
    const int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const bool written =
        descriptor >= 0 && ::write(descriptor, data, size) == static_cast<ssize_t>(size);
    if (descriptor >= 0)
        ::close(descriptor);
    if (!written) {
        std::perror(name.c_str());
        std::abort();
    }
}

inline void writeBytes(const std::string& name, std::string_view bytes)
{
    writeBytes(name, bytes.data(), bytes.size());
}

} // namespace fuzzing
