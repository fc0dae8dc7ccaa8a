// The transmitter's collaborators as a test gives them: the encoder side on
// a synthesis state and a tone set of the test, and the two polls on timers
// the test looks at.
#pragma once

#include "app/TransmitGuard.h"
#include "app/Transmitter.h"
#include "platform/SystemInfo.h"
#include "signal/ToneTable.h"

#include <QTimer>

namespace rufana::test {

struct FakeEncoderLink final : Transmitter::EncoderLink
{
    signal::SynthesisState synth;
    signal::ToneParameters tones = signal::SelectToneSet(signal::BuildToneTable(), 1, 0);
    SystemVersion system{6, 1, 7601, false};
    // Applying the output level, as the workshop would on each keying.
    std::function<void()> outputLevel;

    signal::SynthesisState& synthesis() override { return synth; }
    const signal::ToneParameters& toneParameters() override { return tones; }
    void showSirenBusy(bool) override {}
    void applyOutputLevel() override
    {
        if (outputLevel)
            outputLevel();
    }
    signal::FmsTail fmsTail() const override { return system.fmsTail(); }
};

// tmr4 and tmrA1 as their owners hand them out.
struct FakePolls final : Transmitter::Polls
{
    QTimer tmr4;
    QTimer tmrA1;
    TimerPoller box{tmr4};
    TimerPoller service{tmrA1};

    PollingPause pauseBox() override { return box.pausePolling(); }
    PollingPause pauseService() override { return service.pausePolling(); }
};

} // namespace rufana::test
