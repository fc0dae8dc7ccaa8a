/*
 * Shows the bundled Markdown manual in a text browser and scrolls to a section chosen by exact
 * heading text. Headings are found by walking the document's blocks. The same walk, stopped at the
 * scroll position, tells which heading sits at the top.
 */
#include "ui/HelpWindow.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace rufana::ui {

namespace {

QString manualText()
{
    QFile file(QStringLiteral(":/help/handbuch.md"));
    // When the resource cannot be opened, a short Markdown note is shown instead.
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("# Rufana\n\nDie Bedienungsanleitung fehlt in diesem Programm.");
    return QString::fromUtf8(file.readAll());
}

QTextBlock headingBlock(const QTextDocument& doc, const QString& heading)
{
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        // Only blocks with a heading level count, the match is exact after trimming, and the first
        // match wins.
        if (block.blockFormat().headingLevel() > 0 && block.text().trimmed() == heading)
            return block;
    }
    return {};
}

} // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent), m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("frmhilfe"));
    setWindowTitle(QStringLiteral("Rufana Hilfe"));
    m_browser->setObjectName(QStringLiteral("txtHilfe"));
    m_browser->setOpenExternalLinks(true);
    m_browser->setMarkdown(manualText());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(720, 640);
}

void HelpWindow::showSection(const QString& heading)
{
    show();
    raise();
    activateWindow();
    QTextDocument* doc = m_browser->document();
    // The layout of the whole text first, so the heading's place is known.
    doc->adjustSize();
    const QTextBlock block = headingBlock(*doc, heading);
    // An unknown heading scrolls to the top.
    const int top = block.isValid()
                        ? static_cast<int>(doc->documentLayout()->blockBoundingRect(block).top())
                        : 0;
    m_browser->verticalScrollBar()->setValue(top);
}

bool HelpWindow::hasSection(const QString& heading) const
{
    return headingBlock(*m_browser->document(), heading).isValid();
}

QString HelpWindow::headingAtTop() const
{
    const QTextDocument* doc = m_browser->document();
    const int top = m_browser->verticalScrollBar()->value();
    QString found;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        // Blocks come in order, so the loop stops at the first one that starts more than one pixel
        // below the scroll position. The last heading seen before it is the result, or nothing if
        // none came first.
        if (doc->documentLayout()->blockBoundingRect(block).top() > top + 1)
            break;
        if (block.blockFormat().headingLevel() > 0)
            found = block.text().trimmed();
    }
    return found;
}

} // namespace rufana::ui
