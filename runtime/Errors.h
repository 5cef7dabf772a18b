#pragma once

#include <stdexcept>
#include <string>

namespace runtime {

// Every failure the tools raise derives from Error. what() holds the message as the
// runtime shows it, in Windows-1252 bytes and without the full stop the error box adds.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The runtime's I/O error: a numeric code and the runtime's text for it.
class IoError : public Error {
public:
    explicit IoError(int code);

    int code() const { return code_; }

private:
    int code_;
};

// A text that is not a whole number where one is expected.
class ConvertError : public Error {
public:
    explicit ConvertError(const std::string& text);
};

namespace IoCode {
inline constexpr int FileNotFound = 2;
inline constexpr int InvalidFilename = 3;
inline constexpr int TooManyOpenFiles = 4;
inline constexpr int AccessDenied = 5;
inline constexpr int SharingViolation = 32;
inline constexpr int ReadBeyondEnd = 100;
inline constexpr int DiskFull = 101;
inline constexpr int FileNotOpen = 103;
inline constexpr int InvalidNumericInput = 106;
inline constexpr int NegativeSeek = 131;
} // namespace IoCode

std::string ioErrorText(int code);

// What the runtime shows when memory runs out.
inline constexpr const char* OutOfMemoryText = "Out of memory";

// The one place where the system's error numbers become the runtime's codes: errno on
// Linux, GetLastError's codes on Windows. Each system's table is in its own Errors.cpp
// (runtime/linux/, runtime/windows/). `path` is the file the failing call named, or empty
// when there is none: Linux tells a missing file from a missing folder only through it.
int ioCodeFromSystemError(int errorNumber, const std::string& path = {});

[[noreturn]] void raiseSystemError(int errorNumber, const std::string& path = {});

} // namespace runtime
