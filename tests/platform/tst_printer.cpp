/*
 * Prints 300 long, wrapping log lines through PdfPrinter into a file in a temporary directory,
 * then checks the result, the font the printer reports, the PDF header and that the raw bytes hold
 * more than two page objects.
 */
#include "platform/Printer.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace rufana;

class TestPrinter : public QObject
{
    Q_OBJECT
private slots:
    void pdfHoldsEveryPage();
};

void TestPrinter::pdfHoldsEveryPage()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("log.pdf");
    PdfPrinter printer(file);
    QStringList lines;
    for (int i = 0; i < 300; ++i)
        lines << QStringLiteral(
                     "12.12.2026 08:%1:00 SK0 12345 F-Nord  Zeile %2 mit einem langen Text "
                     "der über die Seitenbreite hinaus geht und umbrochen wird")
                     .arg(i % 60, 2, 10, QLatin1Char('0'))
                     .arg(i);
    QCOMPARE(printer.print(lines, "Courier New", 10, "AW261212.TXT"), Printer::Result::Printed);
    QCOMPARE(printer.lastFont(), QString("Courier New 10"));
    QFile pdf(file);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // The count below takes '/Type /Page' only when newline, CR, space or slash follows, so the
    // page-tree entry '/Type /Pages' is not counted.
    const QByteArray bytes = pdf.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    // 300 long lines wrap onto several pages.
    QVERIFY2(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") +
                     bytes.count("/Type /Page ") + bytes.count("/Type /Page/") >
                 2,
             bytes.left(0).constData());
}

QTEST_MAIN(TestPrinter)
#include "tst_printer.moc"
