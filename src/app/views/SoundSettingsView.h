#pragma once

#include "app/views/EvaluatorView.h"
#include "platform/SoundOutput.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace rufana {

// The sound/COM window frmsound: operating mode, port, line rate, sound
// output, the screen and evaluator switches and the indicators of the
// operating-mode line.
class SoundSettingsView
{
public:
    virtual ~SoundSettingsView() = default;

    // Checks the option of the mode: optsound0, optSound, optTXSound, optTXUGA.
    virtual void showMode(int mode) = 0;
    // opt19200 (true) or opt4800 (false).
    virtual void showLineRate(bool fastLine) = 0;
    virtual void setScreenSwitch(bool on) = 0;    // chkMonitor
    virtual void setEvaluatorSwitch(bool on) = 0; // chkAWEIN
    // The frames frxCOM, frxBAUD and frxSound.
    virtual void showFrames(bool port, bool lineRate, bool sound) = 0;

    // cb_COM: the entries, the current one, and lblCOMDevice saying which
    // device a port digit stands for (empty when the entry is the digit).
    virtual void showPorts(const QStringList& choices, const QString& current,
                           const QString& deviceNote) = 0;
    // cbSound: the system's outputs; currentId empty is the system default.
    // A stored device the system does not have stays chosen, marked.
    virtual void showSoundDevices(const QList<SoundOutput::Device>& devices,
                                  const QString& currentId) = 0;

    // Background as 0xRRGGBB, or -1 for the palette's button colour.
    virtual void setIndicator(ModeIndicator which, int rgb) = 0;
};

} // namespace rufana
