#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <string>

namespace rufana::test {

// How long a test waits for something that happens in real time (an answer
// over TCP, a byte on a pseudo-terminal, a signal through the sound server)
// before it fails. Generous: on a loaded machine with two cores such things
// are late by seconds. A passing test stops waiting as soon as it happened.
inline constexpr int kRealTimeWaitMs = 20000;

// Path of a file below tests/fixtures.
QString fixture(const QString& relative);
// Directory of the built programs (rufana, rufana-encode).
QString binDir();
QByteArray readAll(const QString& path);
bool writeAll(const QString& path, const QByteArray& bytes);
// A name list of `count` records of exactly 25 characters ("Name<k>", an
// FMS code and a five-tone code made of k), each line ended by CR LF: 27
// bytes a record.
std::string nameListRecords(int count);

} // namespace rufana::test
