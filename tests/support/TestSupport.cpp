/*
 * Small helpers for tests: paths built from the RUFANA_FIXTURES and RUFANA_BIN environment
 * variables, whole-file reads and writes, and a generated name list.
 */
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
    // A missing or unreadable file reads as empty, just like an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // True only when the truncated file received every byte.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

std::string nameListRecords(int count)
{
    std::string out;
    for (int k = 1; k <= count; ++k) {
        const QString n = QString::number(k);
        // For k = 7: "Name" + "7     " + "000000007" + " " + "00007" gives 25 characters before CR
        // LF.
        out += QString("Name" + n.leftJustified(6) + n.rightJustified(9, '0') + ' ' +
                       n.rightJustified(5, '0') + "\r\n")
                   .toStdString();
    }
    return out;
}

} // namespace rufana::test
