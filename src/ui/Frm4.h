#pragma once

#include "app/views/StatusPickerView.h"
#include "ui/Form.h"

class QLabel;
class QStringListModel;

namespace rufana::ui {

// FMS status picker: the status or instruction texts of the current direction.
class Frm4 : public Form, public StatusPickerView
{
    Q_OBJECT
public:
    explicit Frm4(Station& station);

    void showEntries(const QStringList& rows) override;
    void showDirection(const QString& text) override;

private:
    QLabel* m_lblRichtung = nullptr;
    QStringListModel* m_rows = nullptr;
};

} // namespace rufana::ui
