#pragma once

#include "app/views/LogViewerView.h"
#include "ui/Form.h"

class QCalendarWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace rufana::ui {

// Alarm log viewer: a day's log by date, calendar and radio circle, shown
// as text and printable. The handlers are LogViewer's.
class Frm7 : public Form, public LogViewerView
{
    Q_OBJECT
public:
    explicit Frm7(Station& station);

    // LogViewerView.
    void setCircleNames(const QStringList& names) override;
    int chosenCircle() const override;
    void showCircleText(const QString& text) override;
    QString dateEntry() const override;
    void showDateEntry(const QString& text) override;
    void showCalendarDay(const QDate& day) override;
    void showReadCount(const QString& text) override;
    void showLog(const QString& text) override;
    void setPrintEnabled(bool on) override;

private:
    QLineEdit* m_date = nullptr;
    QComboBox* m_circles = nullptr;
    QCalendarWidget* m_calendar = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QLabel* m_readCount = nullptr;
    QPushButton* m_print = nullptr;
};

} // namespace rufana::ui
