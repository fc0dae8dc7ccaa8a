#pragma once

#include <QString>

namespace rufana::test {

struct MultimonResult
{
    bool ran = false; // sox and multimon-ng both ran and exited normally
    QString output;   // multimon-ng's stdout
    QString error;    // what went wrong when ran is false
};

// The independent decoder of the signal tests. Converts the WAV with sox to
// what the demodulators read (raw signed 16-bit mono at 22050 Hz), appends
// 0.5 s of silence so that the last tone or bit is flushed through the
// decoder, and runs `multimon-ng -c -a <demod>` on it: one demodulator per
// process, because several demodulators in one run report each other's
// false hits.
MultimonResult runMultimon(const QString& wavPath, const QString& demod);

} // namespace rufana::test
