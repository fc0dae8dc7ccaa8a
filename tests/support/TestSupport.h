#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace rufana::test {

// Path of a file below tests/fixtures.
QString fixture(const QString& relative);
// Directory of the built programs (rufana, rufana-encode).
QString binDir();
QByteArray readAll(const QString& path);
bool writeAll(const QString& path, const QByteArray& bytes);

} // namespace rufana::test
