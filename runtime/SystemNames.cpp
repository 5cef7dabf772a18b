#include "runtime/SystemNames.h"

#include <QStringDecoder>

namespace runtime {

std::string systemNameFromText(std::string_view text)
{
    // Stateless, so that a sequence cut short at the end counts as invalid.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString name = utf8(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    return systemNameFromQString(utf8.hasError() ? ansiCodePageToQString(text) : name);
}

} // namespace runtime
