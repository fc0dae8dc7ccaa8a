#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <stdexcept>

namespace rufana {

// The station's windows as the handlers see them: loaded once by name, their
// controls found by objectName and driven through Qt properties. This keeps
// the handlers free of widget headers, so they read like the behaviour they
// implement ("frmInstall.lblInst = ...") and run unchanged against real
// windows offscreen in tests.
//
// A name that does not exist is a programming error: it throws
// MissingControl, which the event loop reports as "Fehler".
class Forms
{
public:
    // Creates the window of the given objectName (the window layer decides the
    // class). Returns nullptr for names it does not know.
    using Loader = std::function<QObject*(const QString& name)>;

    struct MissingControl : std::runtime_error
    {
        using std::runtime_error::runtime_error;
    };

    explicit Forms(Loader loader = {}) : m_loader(std::move(loader)) {}
    // The windows belong to the window layer, not to the registry.
    ~Forms() = default;
    Forms(const Forms&) = delete;
    Forms& operator=(const Forms&) = delete;

    void setLoader(Loader loader) { m_loader = std::move(loader); }
    void clear();

    // Loads the window when it is not loaded yet; returns it.
    QObject* load(const QString& name);
    bool isLoaded(const QString& name) const { return m_forms.contains(name); }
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
    void setTwipsPerPixel(double twipsPerPixel) { m_twipsPerPixel = twipsPerPixel; }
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
    Loader m_loader;
    QHash<QString, QObject*> m_forms;
    double m_twipsPerPixel = 15.0; // 96 dpi
};

} // namespace rufana
