#pragma once

// A recording stand-in for the siren-trigger supervision window frm400: it
// keeps what the controller last showed, so a test reads the rows, the
// information area and the receivers' labels without widgets.

#include "app/views/SupervisionView.h"

#include <QList>
#include <array>
#include <optional>

namespace rufana::test {

struct FakeSupervisionView final : SupervisionView
{
    QList<Row> rows; // row k at index k - 1
    int builds = 0;
    QString testTime;
    QString information;
    QList<bool> clearKeyPressed;                      // every change in order
    std::array<QString, 3> receiverLine;              // index 1, 2
    std::array<std::optional<bool>, 3> squelchOpen{}; // index 1, 2

    void buildRows(const QList<Row>& r) override
    {
        rows = r;
        ++builds;
    }
    void showRow(int k, const Row& r) override { rows[k - 1] = r; }
    void showTestTime(const QString& text) override { testTime = text; }
    void showInformation(const QString& text) override { information = text; }
    void setClearKeyPressed(bool pressed) override { clearKeyPressed.append(pressed); }
    void showReceiverLine(int fk, const QString& text) override
    {
        receiverLine[static_cast<std::size_t>(fk)] = text;
    }
    void setSquelch(int fk, bool open) override
    {
        squelchOpen[static_cast<std::size_t>(fk)] = open;
    }
};

} // namespace rufana::test
