/*
 * Finds the station's windows by name through the injected lookup and their controls by
 * objectName, then reads and writes them only through Qt properties. control() is the common
 * resolution path for get() and set(), and an empty control name stands for the window itself.
 * That is how the form-level shorthands reuse get() and set(). An unknown window or control throws
 * MissingControl, and so does a property that set() does not recognise. Qt keeps geometry in
 * pixels, which are converted to and from twips with the factor given at construction.
 */
#include "support/Forms.h"

#include <QMetaObject>
#include <QPoint>
#include <QSize>
#include <cmath>

namespace rufana::test {

QObject* Forms::load(const QString& name)
{
    // make=true asks the window layer to build the window, and only a name it does not know yields
    // nullptr.
    QObject* f = m_lookup(name, true);
    if (!f)
        throw MissingControl("unknown window " + name.toStdString());
    return f;
}

QObject* Forms::form(const QString& name) const
{
    // make=false: a window not yet loaded is an error here and is not made silently.
    QObject* f = m_lookup(name, false);
    if (!f)
        throw MissingControl("window not loaded: " + name.toStdString());
    return f;
}

QObject* Forms::control(const QString& formName, const QString& controlName) const
{
    QObject* f = form(formName);
    // An empty control name addresses the window itself.
    if (controlName.isEmpty())
        return f;
    // findChild searches all descendants and returns the first object with that name.
    QObject* c = f->findChild<QObject*>(controlName);
    if (!c)
        throw MissingControl("no control " + controlName.toStdString() + " on " +
                             formName.toStdString());
    return c;
}

bool Forms::hasControl(const QString& formName, const QString& controlName) const
{
    QObject* f = m_lookup(formName, false);
    // Works like control() but answers false instead of throwing.
    return f && f->findChild<QObject*>(controlName);
}

QVariant Forms::get(const QString& formName, const QString& controlName, const char* property) const
{
    return control(formName, controlName)->property(property);
}

void Forms::set(const QString& formName, const QString& controlName, const char* property,
                const QVariant& value)
{
    QObject* c = control(formName, controlName);
    // The windows' own dynamic properties; any other name must be a real
    // Qt property, so a misspelt one is caught instead of silently added.
    static const QByteArrayList kDynamic = {"busy", "backColor", "pressed"};
    // indexOfProperty sees only declared properties, and setProperty on any other name would
    // create a dynamic one. So only the three listed dynamic names are let through.
    if (c->metaObject()->indexOfProperty(property) < 0 && !kDynamic.contains(property))
        throw MissingControl(std::string("no property ") + property + " on " +
                             (controlName.isEmpty() ? formName : controlName).toStdString());
    c->setProperty(property, value);
}

void Forms::setFormProperty(const QString& formName, const char* property, const QVariant& value)
{
    set(formName, QString(), property, value);
}

QVariant Forms::formProperty(const QString& formName, const char* property) const
{
    return get(formName, QString(), property);
}

QString Forms::caption(const QString& formName) const
{
    return formProperty(formName, "windowTitle").toString();
}

void Forms::setCaption(const QString& formName, const QString& text)
{
    setFormProperty(formName, "windowTitle", text);
}

void Forms::setText(const QString& formName, const QString& controlName, const QString& text)
{
    set(formName, controlName, "text", text);
}

QString Forms::text(const QString& formName, const QString& controlName) const
{
    return get(formName, controlName, "text").toString();
}

void Forms::show(const QString& formName)
{
    setFormProperty(formName, "visible", true);
}

void Forms::hide(const QString& formName)
{
    setFormProperty(formName, "visible", false);
}

bool Forms::isVisible(const QString& formName) const
{
    return formProperty(formName, "visible").toBool();
}

void Forms::raise(const QString& formName)
{
    // Called by name through the meta-object, and the result is not checked.
    QMetaObject::invokeMethod(form(formName), "raise");
}

void Forms::setBackColor(const QString& formName, const QString& controlName, int rgb)
{
    QObject* c = control(formName, controlName);
    // The value is kept so backColor() can return it exactly. kButtonFace clears the style sheet,
    // and 0x00FF80 becomes "background-color: #00ff80;".
    c->setProperty("backColor", rgb);
    // Style sheets are plain properties, so the colour reaches the widget
    // without a widget header here; an empty sheet is the system's colour.
    c->setProperty(
        "styleSheet",
        rgb == kButtonFace
            ? QString()
            : QStringLiteral("background-color: #%1;").arg(rgb, 6, 16, QLatin1Char('0')));
}

int Forms::backColor(const QString& formName, const QString& controlName) const
{
    const QVariant v = control(formName, controlName)->property("backColor");
    // A control that was never coloured has no backColor property and reads as kButtonFace.
    return v.isValid() ? v.toInt() : kButtonFace;
}

void Forms::setChecked(const QString& formName, const QString& controlName, bool on)
{
    set(formName, controlName, "checked", on);
}

bool Forms::isChecked(const QString& formName, const QString& controlName) const
{
    return get(formName, controlName, "checked").toBool();
}

int Forms::toPixels(int twips) const
{
    // Rounds to the nearest pixel: at 15 twips per pixel, 1000 twips become 66.67, so 67 pixels,
    // which read back as 1005 twips.
    return static_cast<int>(std::lround(twips / m_twipsPerPixel));
}

int Forms::toTwips(int pixels) const
{
    return static_cast<int>(std::lround(pixels * m_twipsPerPixel));
}

void Forms::moveTwips(const QString& formName, int left, int top)
{
    // Stored positions are those of the outer frame, as Qt's "pos" is.
    setFormProperty(formName, "pos", QPoint(toPixels(left), toPixels(top)));
}

void Forms::resizeTwips(const QString& formName, int width, int height)
{
    // Width and height are rounded to whole pixels in the same way as positions.
    setFormProperty(formName, "size", QSize(toPixels(width), toPixels(height)));
}

void Forms::setHeightTwips(const QString& formName, int height)
{
    // The width is read back through pixels, so it may come back a few twips off the value that
    // was set, as in the 1000-to-1005 example.
    resizeTwips(formName, widthTwips(formName), height);
}

void Forms::setWidthTwips(const QString& formName, int width)
{
    resizeTwips(formName, width, heightTwips(formName));
}

int Forms::leftTwips(const QString& formName) const
{
    // Positions read back through the same rounding, so they change in steps of one pixel's worth
    // of twips.
    return toTwips(formProperty(formName, "pos").toPoint().x());
}

int Forms::topTwips(const QString& formName) const
{
    return toTwips(formProperty(formName, "pos").toPoint().y());
}

int Forms::heightTwips(const QString& formName) const
{
    return toTwips(formProperty(formName, "size").toSize().height());
}

int Forms::widthTwips(const QString& formName) const
{
    return toTwips(formProperty(formName, "size").toSize().width());
}

} // namespace rufana::test
