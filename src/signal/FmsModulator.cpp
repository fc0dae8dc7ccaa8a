#include "signal/FmsModulator.h"

#include "signal/FmsTelegram.h"
#include "signal/WavFile.h"

#include <algorithm>
#include <array>

namespace rufana::signal {

namespace {

// A cut that stays inside the reference even if a caller changed the sample
// rate of the state: it then gives shorter templates, never a crash.
std::string cut(const std::string& reference, std::size_t firstByte, std::size_t lastByte)
{
    const std::size_t from = std::min(firstByte - 1, reference.size());
    return reference.substr(from, lastByte - firstByte + 1);
}

void appendModulated(std::string& samples, std::string_view bits, const FmsBitTemplates& templates)
{
    int state = 1;
    for (char bit : bits) {
        const bool one = bit == '1';
        if (state == 1 || state == 4) {
            samples += one ? templates.BitTemplateA : templates.BitTemplateC;
            state = one ? 1 : 3;
        } else {
            samples += one ? templates.BitTemplateB : templates.BitTemplateD;
            state = one ? 2 : 4;
        }
    }
}

} // namespace

FmsBitTemplates renderFmsBitTemplates(SynthesisState& state)
{
    constexpr std::array<double, 4> kPeriodHz = {kFmsMarkHz, kFmsMarkHz, kFmsSpaceHz, kFmsSpaceHz};
    std::string reference;
    for (std::size_t i = 0; i < kPeriodHz.size(); ++i) {
        state.Freq1 = kPeriodHz[i];
        state.Freq2 = kPeriodHz[i];
        // One period long, so RenderPeriodStereo keeps exactly one copy.
        state.SegmentDurationMs = 1000.0 / kPeriodHz[i];
        state.SegmentSlot = static_cast<int>(i) + 1;
        RenderPeriodStereo(state);
        reference += state.Segments[i + 1];
    }
    FmsBitTemplates templates;
    templates.BitTemplateA = cut(reference, 1, 148);
    templates.BitTemplateB = cut(reference, 77, 224);
    templates.BitTemplateC = cut(reference, 303, 450);
    templates.BitTemplateD = cut(reference, 353, 496);
    return templates;
}

std::string modulateFms(std::string_view bits, const FmsBitTemplates& templates)
{
    std::string samples;
    samples.reserve(bits.size() * templates.BitTemplateA.size());
    appendModulated(samples, bits, templates);
    return samples;
}

std::string renderFmsBits(SynthesisState& state, std::string_view bits)
{
    const FmsBitTemplates templates = renderFmsBitTemplates(state);
    // Room for the header, the tail that WriteFmsFile appends and the closing
    // CR LF, so the file is made in this one buffer.
    std::string samples;
    samples.reserve(bits.size() * templates.BitTemplateA.size() + kWavHeaderSize + kFmsTailBytes +
                    2);
    appendModulated(samples, bits, templates);
    return samples;
}

std::string renderFmsTelegram(SynthesisState& state, const FmsIdentifier& identifier)
{
    return renderFmsBits(state, fmsTelegramBits(identifier));
}

} // namespace rufana::signal
