#include "support/TestSupport.h"

#include <QFile>

namespace rufana::test {

QString fixture(const QString& relative)
{
    return qEnvironmentVariable("RUFANA_FIXTURES") + QLatin1Char('/') + relative;
}

QString binDir()
{
    return qEnvironmentVariable("RUFANA_BIN");
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace rufana::test
