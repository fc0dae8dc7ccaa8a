/*
 * Implements the secondary-window base: the constructor makes a parentless top-level window with
 * the given objectName and title. Each factory creates a child of this form through named() and
 * sets its text or title. It then returns the control for the caller to lay out.
 */
#include "ui/Form.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace rufana::ui {

Form::Form(Station& station, const QString& name, const QString& caption)
    : QWidget(nullptr, Qt::Window), m_station(station)
{
    setObjectName(name);
    setWindowTitle(caption);
}

QLabel* Form::makeLabel(const QString& name, const QString& text)
{
    // Parented to the form, which therefore deletes it with itself; the caller only places it in a
    // layout.
    auto* l = named<QLabel>(this, name);
    l->setText(text);
    return l;
}

QPushButton* Form::makeButton(const QString& name, const QString& text)
{
    auto* b = named<QPushButton>(this, name);
    b->setText(text);
    return b;
}

QRadioButton* Form::makeOption(const QString& name, const QString& text)
{
    auto* o = named<QRadioButton>(this, name);
    o->setText(text);
    return o;
}

QCheckBox* Form::makeCheck(const QString& name, const QString& text)
{
    auto* c = named<QCheckBox>(this, name);
    c->setText(text);
    return c;
}

QLineEdit* Form::makeEdit(const QString& name, const QString& text)
{
    auto* e = named<QLineEdit>(this, name);
    e->setText(text);
    return e;
}

QGroupBox* Form::makeFrame(const QString& name, const QString& title)
{
    auto* g = named<QGroupBox>(this, name);
    g->setTitle(title);
    return g;
}

} // namespace rufana::ui
