#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace rufana {

// The choice of an existing file by the operator (the common open dialog).
class FileChooser
{
public:
    struct Request
    {
        QString title;
        QString directory; // where the dialog opens
        // One wildcard pattern ("*.DAT"), matched without regard to case:
        // the station's files are spelt in every case.
        QString pattern;
    };

    virtual ~FileChooser() = default;
    // The chosen file's full path; empty when the operator cancelled.
    virtual QString chooseExistingFile(const Request& request) = 0;
};

// QFileDialog. Qt's own dialog rather than the desktop's: the desktop
// dialogs match patterns with case, and would hide "ini.dat" from "*.DAT".
class DialogFileChooser final : public FileChooser
{
public:
    explicit DialogFileChooser(QWidget* parent = nullptr) : m_parent(parent) {}
    QString chooseExistingFile(const Request& request) override;

private:
    QWidget* m_parent;
};

// Test double: answers from a script (a path, or empty for a cancelled
// dialog; empty when it runs dry) and records every request.
class ScriptedFileChooser final : public FileChooser
{
public:
    void script(const QString& path) { m_script.append(path); }
    QString chooseExistingFile(const Request& request) override;
    const QList<Request>& requests() const { return m_requests; }

private:
    QList<QString> m_script;
    QList<Request> m_requests;
};

} // namespace rufana
