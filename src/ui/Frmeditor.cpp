/*
 * Builds the name-list editor with absolute placement: a framed area holding three column headings
 * and two stacked fixed-pitch boxes, only one of them visible, plus the Close and Save keys. Sizes
 * are given in the window's units and turned into pixels by toPixels, using the twips per pixel of
 * the WindowSet, or of the screen when the station's windows are not a WindowSet. NameListEditor
 * picks the box and its text through showText, reads text and cursor line back, sets the headings
 * and resizes through placeControls; key releases in either box and both keys report to it.
 */
#include "ui/Frmeditor.h"

#include "app/NameListEditor.h"
#include "app/Station.h"
#include "app/views/WindowFrame.h"
#include "settings/FileEditing.h"
#include "ui/ControlNames.h"
#include "ui/EncoderInputTap.h"
#include "ui/WindowSet.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <cmath>

namespace rufana::ui {

namespace {

// Inside the frame lbleditor: the headings over the box, the box under them.
constexpr int kMargin = 4;
// These sizes are in window units, not pixels; placeControls converts each through toPixels.
constexpr int kHeadingTop = 6;
constexpr int kBoxTop = 22;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 24;

QFont fixedPitch()
{
    QFont font(QStringLiteral("Courier"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    // One line of the box in 16 units, the height the window gives a line.
    font.setPixelSize(13);
    return font;
}

} // namespace

Frmeditor::Frmeditor(Station& station)
    : Form(station, windowName(WindowId::frmeditor), QStringLiteral("Editor"))
{
    namespace n = names::frmeditor;
    NameListEditor& editor = station.editor();
    // The main window is hidden while the editor is open: closing this one
    // is never the end of the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    const auto* set = dynamic_cast<const WindowSet*>(&station.windows());
    m_twipsPerPixel = set ? set->twipsPerPixel() : screenTwipsPerPixel();

    m_frame = makeLabel(n::lbleditor);
    m_frame->setFrameShape(QFrame::Box);
    m_frame->setFrameShadow(QFrame::Sunken);
    m_name = makeLabel(n::lbl5);
    m_fms = makeLabel(n::lbl12);
    m_fiveTone = makeLabel(n::lbl13);
    m_records = makeBox(n::edBez1);
    m_settings = makeBox(n::edBez);
    // The settings box stays hidden until showText chooses it.
    m_settings->hide();
    // Only key releases are reported; the callback returns false for every event.
    new EncoderInputTap(m_records, [&editor](QEvent* e) {
        if (e->type() == QEvent::KeyRelease)
            editor.edBez1_KeyUp();
        return false;
    });
    new EncoderInputTap(m_settings, [&editor](QEvent* e) {
        if (e->type() == QEvent::KeyRelease)
            editor.edBez_KeyUp();
        return false;
    });
    m_close = makeButton(n::cmdEditor2, QStringLiteral("Schließen"));
    m_save = makeButton(n::cmdeditor3, QStringLiteral("Speichern"));
    connect(m_close, &QPushButton::clicked, this, [&editor] { editor.cmdEditor2_Click(); });
    connect(m_save, &QPushButton::clicked, this, [&editor] { editor.cmdeditor3_Click(); });
    // Placed once with a default Layout; NameListEditor can place them again with real sizes.
    placeControls({});
}

QPlainTextEdit* Frmeditor::makeBox(const QString& name)
{
    auto* box = named<QPlainTextEdit>(this, name);
    box->setFont(fixedPitch());
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setFrameShape(QFrame::NoFrame);
    box->document()->setDocumentMargin(0);
    box->setTabChangesFocus(true);
    return box;
}

int Frmeditor::toPixels(int units) const
{
    // Units times kTwipsPerUnit give twips, divided by twips per pixel give pixels, rounded to the
    // nearest whole pixel.
    return static_cast<int>(std::lround(units * EditorGeometry::kTwipsPerUnit / m_twipsPerPixel));
}

void Frmeditor::showText(Box box, const QString& text)
{
    // Stored first, because shownBox and so text and cursorLine read it.
    m_box = box;
    m_records->setVisible(box == Box::NameList);
    m_settings->setVisible(box == Box::Settings);
    QPlainTextEdit* shown = shownBox();
    shown->setPlainText(text);
    // With the cursor at the start, cursorLine reports 0 right after a box is shown.
    shown->moveCursor(QTextCursor::Start);
    shown->setFocus();
}

QPlainTextEdit* Frmeditor::shownBox() const
{
    return m_box == Box::Settings ? m_settings : m_records;
}

QString Frmeditor::text() const
{
    return shownBox()->toPlainText();
}

int Frmeditor::cursorLine() const
{
    // Lines do not wrap, so the 0-based block number is the cursor's line in the box.
    return shownBox()->textCursor().blockNumber();
}

void Frmeditor::showHeadings(const QString& name, const QString& fms, const QString& fiveTone)
{
    m_name->setText(name);
    m_fms->setText(fms);
    m_fiveTone->setText(fiveTone);
}

void Frmeditor::placeControls(const Layout& layout)
{
    const int margin = toPixels(kMargin);
    // The boxes start two margins in: one for the frame's offset, one inside the frame.
    const int boxLeft = margin * 2;
    // The frame is the text width plus a margin on each side.
    m_frame->setGeometry(margin, margin, toPixels(layout.textWidth) + margin * 2,
                         toPixels(layout.frameHeight));
    // The headings stand over the record's columns 1, 11 and 21.
    const int column = QFontMetrics(m_records->font()).horizontalAdvance(QLatin1Char('0'));
    const int headingTop = toPixels(kHeadingTop);
    for (const auto& [label, firstColumn] :
         {std::pair{m_name, 1}, std::pair{m_fms, 11}, std::pair{m_fiveTone, 21}}) {
        label->move(boxLeft + column * (firstColumn - 1), headingTop);
        // Without a layout the label does not size itself, so adjustSize fits it to its text.
        label->adjustSize();
    }
    // Both boxes get the same rectangle, so switching between them moves nothing.
    for (QPlainTextEdit* box : {m_records, m_settings})
        box->setGeometry(boxLeft, toPixels(kBoxTop), toPixels(layout.textWidth),
                         toPixels(layout.textHeight));
    const int buttonsTop = toPixels(layout.buttonsTop);
    m_close->setGeometry(margin, buttonsTop, toPixels(kButtonWidth), toPixels(kButtonHeight));
    // Save sits one margin to the right of Close.
    m_save->setGeometry(margin * 2 + toPixels(kButtonWidth), buttonsTop, toPixels(kButtonWidth),
                        toPixels(kButtonHeight));
}

void Frmeditor::closeEvent(QCloseEvent* event)
{
    // The title-bar close acts as the Close key, and the close is then accepted whatever the
    // handler did.
    station().editor().cmdEditor2_Click();
    event->accept();
}

} // namespace rufana::ui
