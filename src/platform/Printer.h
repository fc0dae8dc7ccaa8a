#pragma once

#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

namespace rufana {

// Prints plain text lines in one font. The real printer asks the operator
// for the printer in the system's print dialog; the test double writes a PDF
// so that what would be printed can be read back.
class Printer
{
public:
    enum class Result
    {
        Printed,
        Cancelled,
        Failed
    };

    virtual ~Printer() = default;
    // lines: the page text; a line that does not fit the page width is
    // wrapped, pages break as the lines fill them.
    virtual Result print(const QStringList& lines, const QString& fontFamily, int pointSize,
                         const QString& documentName) = 0;
};

class DialogPrinter final : public Printer
{
public:
    explicit DialogPrinter(QWidget* parent = nullptr) : m_parent(parent) {}
    Result print(const QStringList& lines, const QString& fontFamily, int pointSize,
                 const QString& documentName) override;

private:
    QWidget* m_parent;
};

// Test double: writes each print job to a PDF file and keeps its lines.
class PdfPrinter final : public Printer
{
public:
    explicit PdfPrinter(QString pdfFile) : m_file(std::move(pdfFile)) {}
    Result print(const QStringList& lines, const QString& fontFamily, int pointSize,
                 const QString& documentName) override;
    const QStringList& lastLines() const { return m_lines; }
    QString lastFont() const { return m_font; }
    int jobs() const { return m_jobs; }

private:
    QString m_file;
    QStringList m_lines;
    QString m_font;
    int m_jobs = 0;
};

// Lays the lines out on any paint device of a QPrinter (shared by both).
bool printLines(QPrinter& printer, const QStringList& lines, const QString& fontFamily,
                int pointSize);

} // namespace rufana
