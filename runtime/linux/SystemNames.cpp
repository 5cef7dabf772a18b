#include "runtime/SystemNames.h"

#include "runtime/AnsiText.h"

#include <QFile>

namespace runtime {

std::string systemNameFromQString(const QString& name)
{
    return QFile::encodeName(name).toStdString();
}

QString systemNameToQString(const std::string& name)
{
    return QFile::decodeName(QByteArray::fromStdString(name));
}

QString systemLowerCase(const QString& text)
{
    return text.toLower();
}

// Text files written on Windows come here too; its Western code page reads any bytes.
QString ansiCodePageToQString(std::string_view text)
{
    return toQString(text);
}

} // namespace runtime
