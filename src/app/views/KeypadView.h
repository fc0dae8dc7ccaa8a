#pragma once

#include <QString>

namespace rufana {

// The FMS keypad frm3: sixteen keys lblZ0..lblZF and the mirror of the
// identifier fields above them.
class KeypadView
{
public:
    // What the mirror labels show: lblSt1, lblSt2, lblSt34, lblSt5678,
    // lblST10 and lblSt11.
    struct Mirror
    {
        QString bos;
        QString land;
        QString place;   // both characters
        QString vehicle; // "00-31"
        QString direction;
        QString tki;
    };

    virtual ~KeypadView() = default;

    virtual void showMirror(const Mirror& mirror) = 0;
    // lblST9: the caption of the last key pressed.
    virtual void showLastKey(const QString& caption) = 0;
    // Captions of the sixteen keys, key n the n-th character.
    virtual void labelKeys(const QString& captions) = 0;
    virtual void setKeyPressed(int key, bool pressed) = 0;
};

} // namespace rufana
