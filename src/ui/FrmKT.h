/*
 * Declares the short-text window that serves FmsControl as its ShortTextView; its three widget
 * pointers are set once in the constructor.
 */
#pragma once

#include "app/views/ShortTextView.h"
#include "ui/Form.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace rufana::ui {

// FMS short-text entry.
class FrmKT : public Form, public ShortTextView
{
    Q_OBJECT
public:
    explicit FrmKT(Station& station);

    QString text() const override;
    void clearText() override;
    void showFreeCharacters(int count) override;
    void setSendEnabled(bool enabled) override;

private:
    QPlainTextEdit* m_edKText = nullptr;
    QLabel* m_lblZeichen = nullptr;
    QPushButton* m_cmdKTsenden = nullptr;
};

} // namespace rufana::ui
