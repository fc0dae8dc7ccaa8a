/*
 * Lays plain text lines out on a QPrinter in one fixed-pitch font, wrapping long lines and
 * breaking pages as they fill. Both printers build a QPrinter and hand it to printLines: the
 * dialog printer only after the operator accepts the system print dialog, the PDF printer straight
 * into its file after recording the job's lines and font.
 */
#include "platform/Printer.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextLayout>

namespace rufana {

bool printLines(QPrinter& printer, const QStringList& lines, const QString& fontFamily,
                int pointSize)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    QFont font(fontFamily, pointSize);
    font.setStyleHint(QFont::TypeWriter);
    painter.setFont(font);
    // Measured on the printer device, so widths and line spacing match its resolution, not the
    // screen's.
    const QFontMetrics metrics(font, &printer);
    const QRect page = painter.viewport();
    const int lineHeight = metrics.lineSpacing();
    int y = 0;
    for (const QString& line : lines) {
        // Wrap what does not fit the width, at character boundaries: log
        // lines are fixed columns, not prose.
        QString rest = line;
        // A do-while, so an empty line still takes one row of height and blank lines keep their
        // place.
        do {
            int fits = rest.size();
            // Shrinks the piece one character at a time until it fits the width, but never below
            // one character, so a glyph wider than the page still moves on. Example: 100
            // characters of which 80 fit print as 80, then 20.
            while (fits > 1 && metrics.horizontalAdvance(rest.left(fits)) > page.width())
                --fits;
            // Checked before drawing, so a row never runs past the bottom; a failed page break
            // ends the job with false.
            if (y + lineHeight > page.height()) {
                if (!printer.newPage())
                    return false;
                y = 0;
            }
            // drawText takes the baseline, hence the ascent added to the row's top.
            painter.drawText(0, y + metrics.ascent(), rest.left(fits));
            y += lineHeight;
            rest = rest.mid(fits);
        } while (!rest.isEmpty());
    }
    return painter.end();
}

Printer::Result DialogPrinter::print(const QStringList& lines, const QString& fontFamily,
                                     int pointSize, const QString& documentName)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(documentName);
    QPrintDialog dialog(&printer, m_parent);
    dialog.setWindowTitle(QStringLiteral("Drucken"));
    if (dialog.exec() != QDialog::Accepted)
        return Result::Cancelled;
    return printLines(printer, lines, fontFamily, pointSize) ? Result::Printed : Result::Failed;
}

Printer::Result PdfPrinter::print(const QStringList& lines, const QString& fontFamily,
                                  int pointSize, const QString& documentName)
{
    // Counted and kept before printing, so a failed job is counted and recorded too.
    ++m_jobs;
    m_lines = lines;
    m_font = QStringLiteral("%1 %2").arg(fontFamily).arg(pointSize);
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_file);
    printer.setDocName(documentName);
    return printLines(printer, lines, fontFamily, pointSize) ? Result::Printed : Result::Failed;
}

} // namespace rufana
