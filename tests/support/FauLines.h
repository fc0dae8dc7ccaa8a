#pragma once

#include <QByteArray>

namespace rufana::test {

// A station line of the siren-trigger list (FAU.DAT) with each field at its
// columns: receiver 1, the active flag, the name "Sirene Nord", coding,
// match code, minimum voltage (tenths), the initial cells "UB =" and "???",
// and the daily test time of the first line.
inline QByteArray fauStationLine(char active, const char* coding, const char* match,
                                 const char* minimum, const char* testTime = "")
{
    QByteArray line(103, ' ');
    auto put = [&line](int col, const QByteArray& field) {
        line.replace(col - 1, field.size(), field);
    };
    put(1, "1");
    put(2, QByteArray(1, active));
    put(7, "Sirene Nord");
    put(25, coding);
    put(37, match);
    put(49, minimum);
    put(61, "UB =");
    put(73, "???");
    put(94, testTime);
    return line;
}

} // namespace rufana::test
