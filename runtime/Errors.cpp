#include "runtime/Errors.h"

namespace runtime {

IoError::IoError(int code) : Error(ioErrorText(code)), code_(code) {}

ConvertError::ConvertError(const std::string& text)
    : Error("'" + text + "' is not a valid integer value")
{}

std::string ioErrorText(int code)
{
    switch (code) {
    case IoCode::FileNotFound:
        return "File not found";
    case IoCode::InvalidFilename:
        return "Invalid filename";
    case IoCode::TooManyOpenFiles:
        return "Too many open files";
    case IoCode::AccessDenied:
        return "File access denied";
    case IoCode::ReadBeyondEnd:
        return "Read beyond end of file";
    case IoCode::DiskFull:
        return "Disk full";
    case IoCode::InvalidNumericInput:
        return "Invalid numeric input";
    default:
        return "I/O error " + std::to_string(code);
    }
}

void raiseSystemError(int errorNumber, const std::string& path)
{
    throw IoError(ioCodeFromSystemError(errorNumber, path));
}

} // namespace runtime
