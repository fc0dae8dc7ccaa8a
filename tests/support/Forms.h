#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <stdexcept>

namespace rufana::test {

// The station's windows as a widget-level test sees them: found by their
// objectName, their controls by objectName, and read or driven through Qt
// properties, the way an operator's documentation names them. A name that
// does not exist fails the test loudly (MissingControl) instead of passing
// by accident.
class Forms
{
public:
    // The window of the given objectName; with make, made when it does not
    // exist yet. nullptr for a window that does not exist (or no such name).
    using Lookup = std::function<QObject*(const QString& name, bool make)>;

    struct MissingControl : std::runtime_error
    {
        using std::runtime_error::runtime_error;
    };

    // The windows belong to the window layer; this only finds them.
    Forms(Lookup lookup, double twipsPerPixel)
        : m_lookup(std::move(lookup)), m_twipsPerPixel(twipsPerPixel)
    {
    }

    // Makes the window when it does not exist yet; returns it.
    QObject* load(const QString& name);
    bool isLoaded(const QString& name) const { return m_lookup(name, false) != nullptr; }
    QObject* form(const QString& name) const;
    QObject* control(const QString& formName, const QString& controlName) const;
    bool hasControl(const QString& formName, const QString& controlName) const;

    QVariant get(const QString& formName, const QString& controlName, const char* property) const;
    void set(const QString& formName, const QString& controlName, const char* property,
             const QVariant& value);
    void setFormProperty(const QString& formName, const char* property, const QVariant& value);
    QVariant formProperty(const QString& formName, const char* property) const;

    // Common shorthands.
    QString caption(const QString& formName) const;
    void setCaption(const QString& formName, const QString& text);
    void setText(const QString& formName, const QString& controlName, const QString& text);
    QString text(const QString& formName, const QString& controlName) const;
    void show(const QString& formName);
    void hide(const QString& formName);
    bool isVisible(const QString& formName) const;
    void raise(const QString& formName);
    // Background colour of a control as 0xRRGGBB, or kButtonFace for the
    // system's button colour. Labels that serve as keys show their pressed
    // state this way (spring green 0x00FF80); the window layer keeps the
    // value in the dynamic property "backColor" and paints from it.
    static constexpr int kButtonFace = -1;
    static constexpr int kSpringGreen = 0x00FF80;
    void setBackColor(const QString& formName, const QString& controlName, int rgb);
    int backColor(const QString& formName, const QString& controlName) const;
    void setChecked(const QString& formName, const QString& controlName, bool on);
    bool isChecked(const QString& formName, const QString& controlName) const;

    // Window geometry in twips (the unit of stored positions); the window
    // layer converts with the screen's logical DPI.
    double twipsPerPixel() const { return m_twipsPerPixel; }
    int toPixels(int twips) const;
    int toTwips(int pixels) const;
    void moveTwips(const QString& formName, int left, int top);
    void resizeTwips(const QString& formName, int width, int height);
    void setHeightTwips(const QString& formName, int height);
    void setWidthTwips(const QString& formName, int width);
    int leftTwips(const QString& formName) const;
    int topTwips(const QString& formName) const;
    int heightTwips(const QString& formName) const;
    int widthTwips(const QString& formName) const;

private:
    Lookup m_lookup;
    double m_twipsPerPixel;
};

} // namespace rufana::test
