#pragma once

#include <QString>

namespace rufana {

// The tone-parameter window frm2: tone set lblS3, frequency offset lblF3,
// tone duration lblT3 and repetition interval lblW3, each with its stepper.
class ToneParameterView
{
public:
    virtual ~ToneParameterView() = default;

    virtual void showToneSet(const QString& name) = 0;
    virtual void showOffset(const QString& text) = 0;
    virtual void showDuration(const QString& text) = 0;
    virtual void showRepeatInterval(int seconds) = 0;
};

} // namespace rufana
