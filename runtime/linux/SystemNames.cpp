#include "runtime/SystemNames.h"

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

} // namespace runtime
