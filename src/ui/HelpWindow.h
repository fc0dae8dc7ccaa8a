#pragma once

#include "app/views/HelpView.h"

#include <QWidget>

class QTextBrowser;

namespace rufana::ui {

// The manual that comes with the program, read from its Markdown text and
// opened at a section by the section's heading.
class HelpWindow : public QWidget, public HelpView
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);
    void showSection(const QString& heading) override;

    bool hasSection(const QString& heading) const;
    // The section heading at the top of the visible text (tests and tools).
    QString headingAtTop() const;

private:
    QTextBrowser* m_browser;
};

} // namespace rufana::ui
