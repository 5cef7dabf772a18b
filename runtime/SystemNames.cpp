#include "runtime/SystemNames.h"

#include <QStringDecoder>

namespace runtime {

std::string systemNameFromText(std::string_view text)
{
    const QByteArrayView bytes(text.data(), static_cast<qsizetype>(text.size()));
    // A leading mark names the encoding; stateless, so that a sequence cut short at the end
    // counts as invalid.
    QStringDecoder decoder(
        QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8),
        QStringConverter::Flag::Stateless);
    const QString name = decoder(bytes);
    return systemNameFromQString(decoder.hasError() ? ansiCodePageToQString(text) : name);
}

} // namespace runtime
