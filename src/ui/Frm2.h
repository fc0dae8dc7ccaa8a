#pragma once

#include "app/views/ToneParameterView.h"
#include "ui/Form.h"

class QLabel;

namespace rufana::ui {

// Tone parameters of the five-tone encoder (tone set, offset, duration, wait).
class Frm2 : public Form, public ToneParameterView
{
    Q_OBJECT
public:
    explicit Frm2(Station& station);

    void showToneSet(const QString& name) override;
    void showOffset(const QString& text) override;
    void showDuration(const QString& text) override;
    void showRepeatInterval(int seconds) override;

private:
    QLabel* m_lblS3 = nullptr;
    QLabel* m_lblF3 = nullptr;
    QLabel* m_lblT3 = nullptr;
    QLabel* m_lblW3 = nullptr;
};

} // namespace rufana::ui
