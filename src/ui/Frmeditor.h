#pragma once

#include "app/views/EditorView.h"
#include "ui/Form.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace rufana::ui {

// Editor of the name lists and of ini.dat: the file as plain text in a
// fixed-pitch box, placed by the measures the controller gives. The
// handlers are NameListEditor's.
class Frmeditor : public Form, public EditorView
{
    Q_OBJECT
public:
    explicit Frmeditor(Station& station);

    // EditorView.
    void showText(Box box, const QString& text) override;
    QString text() const override;
    int cursorLine() const override;
    void showHeadings(const QString& name, const QString& fms, const QString& fiveTone) override;
    void placeControls(const Layout& layout) override;

protected:
    // Closing by the window's frame is closing by cmdEditor2: the main
    // window must not stay hidden.
    void closeEvent(QCloseEvent* event) override;

private:
    QPlainTextEdit* makeBox(const QString& name);
    QPlainTextEdit* shownBox() const;
    int toPixels(int units) const;

    QLabel* m_frame = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_fms = nullptr;
    QLabel* m_fiveTone = nullptr;
    QPlainTextEdit* m_records = nullptr;  // edBez1
    QPlainTextEdit* m_settings = nullptr; // edBez
    QPushButton* m_close = nullptr;
    QPushButton* m_save = nullptr;
    Box m_box = Box::NameList;
    double m_twipsPerPixel = 15.0;
};

} // namespace rufana::ui
