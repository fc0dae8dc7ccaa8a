#pragma once

#include "app/views/FilterView.h"
#include "ui/Form.h"

class QLabel;
class QPlainTextEdit;

namespace rufana::ui {

// Filter list editor of the evaluator: the patterns of "Filter.txt" as
// text, the save key and the inverted mode. The handlers are FilterControl's.
class FrmFilter : public Form, public FilterView
{
    Q_OBJECT
public:
    explicit FrmFilter(Station& station);

    // FilterView.
    void showPatterns(const QString& text) override;
    QString patterns() const override;
    void showFilterMode(const QString& text, bool on) override;

private:
    QPlainTextEdit* m_patterns = nullptr;
    QLabel* m_mode = nullptr;
};

} // namespace rufana::ui
