#pragma once

#include "app/views/SupervisionView.h"
#include "ui/Form.h"

#include <vector>

class QCheckBox;
class QGridLayout;
class QLabel;
class QPushButton;

namespace rufana::ui {

class KeyLabel;

// Siren-trigger supervision: one row per station of the station list, made
// at set-up as control arrays (every row's widgets share their array's
// objectName and carry their row number in the property "index"), the test
// time, the clearing key, the information area and the two receivers of
// the box. The handlers are SirenSupervision's.
class Frm400 : public Form, public SupervisionView
{
    Q_OBJECT
public:
    explicit Frm400(Station& station);

    // SupervisionView.
    void buildRows(const QList<Row>& rows) override;
    void showRow(int k, const Row& row) override;
    void showTestTime(const QString& text) override;
    void showInformation(const QString& text) override;
    void setClearKeyPressed(bool pressed) override;
    void showReceiverLine(int fk, const QString& text) override;
    void setSquelch(int fk, bool open) override;

private:
    struct RowWidgets
    {
        QCheckBox* active = nullptr;
        QLabel* fk = nullptr;
        QPushButton* name = nullptr;
        QLabel* code = nullptr;
        QLabel* minimum = nullptr;
        QLabel* measured = nullptr;
        QLabel* state = nullptr;
    };
    template <typename T> T* rowWidget(const QString& name, int k);
    QLabel* receiverLabel(int fk) const;

    QGridLayout* m_grid = nullptr;
    std::vector<RowWidgets> m_rows; // row k at index k - 1
    QLabel* m_testTime = nullptr;
    KeyLabel* m_clear = nullptr;
    QLabel* m_information = nullptr;
    QLabel* m_receivers[2] = {nullptr, nullptr};
};

} // namespace rufana::ui
