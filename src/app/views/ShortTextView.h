#pragma once

#include <QString>

namespace rufana {

// The FMS short-text window frmKT: the text edKText, the free-character
// counter lblZeichen and the send key cmdKTsenden.
class ShortTextView
{
public:
    virtual ~ShortTextView() = default;

    // Lines end in LF, as the text box holds them.
    virtual QString text() const = 0;
    virtual void clearText() = 0;
    virtual void showFreeCharacters(int count) = 0;
    virtual void setSendEnabled(bool enabled) = 0;
};

} // namespace rufana
