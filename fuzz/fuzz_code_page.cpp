// The Windows-1252 conversion against the C library's own table of the code page (iconv),
// with the five bytes it leaves undefined as the C1 characters of the same value. The input
// read as bytes must become those characters and come back unchanged; read as UTF-16 it
// must become the byte of each character the code page holds and '?' for any other
// character, a surrogate pair counting as one.

#include "fuzz/FuzzSupport.h"
#include "runtime/AnsiText.h"

#include <QString>

#include <array>
#include <cerrno>
#include <iconv.h>
#include <string>
#include <string_view>

namespace {

std::array<char16_t, 256> systemTable()
{
    const iconv_t converter = iconv_open("UTF-16LE", "WINDOWS-1252");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        std::perror("iconv_open WINDOWS-1252");
        std::abort();
    }
    std::array<char16_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        char in = static_cast<char>(byte);
        unsigned char out[4] = {};
        char* inPlace = &in;
        char* outPlace = reinterpret_cast<char*>(out);
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        const bool defined = iconv(converter, &inPlace, &inLeft, &outPlace, &outLeft) == 0;
        table[static_cast<std::size_t>(byte)] =
            defined ? static_cast<char16_t>(out[0] | out[1] << 8) : static_cast<char16_t>(byte);
    }
    iconv_close(converter);
    return table;
}

const std::array<char16_t, 256>& byteToUnit()
{
    static const std::array<char16_t, 256> table = systemTable();
    return table;
}

// For each UTF-16 unit, the byte that holds it, or -1.
const std::array<int, 65536>& unitToByte()
{
    static const std::array<int, 65536> table = [] {
        std::array<int, 65536> inverse;
        inverse.fill(-1);
        for (int byte = 0; byte < 256; ++byte)
            inverse[byteToUnit()[static_cast<std::size_t>(byte)]] = byte;
        return inverse;
    }();
    return table;
}

void checkBytes(std::string_view bytes)
{
    const QString text = runtime::toQString(bytes);
    fuzzing::expectEqual<qsizetype>("characters", static_cast<qsizetype>(bytes.size()),
                                    text.size());
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        const char16_t expected = byteToUnit()[static_cast<unsigned char>(bytes[index])];
        fuzzing::expectEqual<int>("character of a byte", expected,
                                  text[static_cast<qsizetype>(index)].unicode());
    }
    fuzzing::expectEqual<std::string_view>("bytes back", bytes, runtime::fromQString(text));
}

std::string plainFromUnits(const QString& text)
{
    std::string bytes;
    for (qsizetype index = 0; index < text.size(); ++index) {
        const char16_t unit = text[index].unicode();
        const bool pair = QChar::isHighSurrogate(unit) && index + 1 < text.size() &&
                          QChar::isLowSurrogate(text[index + 1].unicode());
        const int byte = pair ? -1 : unitToByte()[unit];
        bytes += byte < 0 ? '?' : static_cast<char>(byte);
        index += pair ? 1 : 0;
    }
    return bytes;
}

void checkUnits(const std::uint8_t* data, std::size_t size)
{
    QString text(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
    for (std::size_t index = 0; index < size / 2; ++index)
        text[static_cast<qsizetype>(index)] =
            QChar(static_cast<char16_t>(data[2 * index] | data[2 * index + 1] << 8));
    fuzzing::expectEqual<std::string_view>("bytes of characters", plainFromUnits(text),
                                           runtime::fromQString(text));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    checkBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    checkUnits(data, size);
    return 0;
}
