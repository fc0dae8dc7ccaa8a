#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace rufana {

// What a transmission is, as the Transmitter takes it.
enum class TransmissionKind
{
    // "t": a five-tone call; its call type (position 5 of the command) adds
    // the repetition, the alert tone ("K") or a siren ("P", "S", "Z").
    FiveTone,
    // "e": tone call I or II (position 5).
    ToneCall,
    // "m": an FMS telegram from the send key, the keypad or the picker.
    Fms,
    // "m": the automatic acknowledgement of a received telegram, keyed like
    // the send key's telegram so that it goes on air.
    FmsAnswer,
    // An FMS short text through the sound card; the box command is the
    // telegram's.
    ShortText,
    // A WAV file sent as it stands (a workshop test sound, a DTMF sequence
    // from the companion program): keyed unless the mode is 0, held keyed
    // until the sound has played and tmrPause releases it. The box gets
    // nothing.
    SoundFile,
};

// One transmission as a value: its kind, the command line the encoder box
// receives unchanged (3 characters of the box address, the kind letter and
// the call's data, "$R1t060000"), and the samples to play. Five-tone calls
// and tone calls come as a command; the transmitter renders them from the
// tone parameters into the value (withSamples). FMS telegrams and short
// texts come rendered.
//
// A transmission can also be refused before it goes out (a field the
// telegram cannot carry): it then holds the German reason, and the
// transmitter keys and releases exactly as for a call, and says why.
class Transmission
{
public:
    static Transmission fiveTone(std::string command)
    {
        return Transmission(TransmissionKind::FiveTone, std::move(command), {});
    }
    static Transmission toneCall(std::string command)
    {
        return Transmission(TransmissionKind::ToneCall, std::move(command), {});
    }
    static Transmission fms(std::string command, std::string samples)
    {
        return Transmission(TransmissionKind::Fms, std::move(command), std::move(samples));
    }
    static Transmission fmsAnswer(std::string command, std::string samples)
    {
        return Transmission(TransmissionKind::FmsAnswer, std::move(command), std::move(samples));
    }
    static Transmission shortText(std::string command, std::string samples)
    {
        return Transmission(TransmissionKind::ShortText, std::move(command), std::move(samples));
    }
    // `programPath` below the station directory ("\inisound\modtest1.wav");
    // the transmitter stays keyed for `holdMs`, the sound's length and
    // whatever should follow it on air.
    static Transmission soundFile(std::string programPath, int holdMs)
    {
        Transmission t(TransmissionKind::SoundFile, {}, {});
        t.m_file = std::move(programPath);
        t.m_holdMs = holdMs;
        return t;
    }
    static Transmission refused(TransmissionKind kind, std::string reason)
    {
        Transmission t(kind, {}, {});
        t.m_refusal = std::move(reason);
        return t;
    }

    // The same transmission with its rendered samples.
    Transmission withSamples(std::string samples) const
    {
        Transmission t = *this;
        t.m_samples = std::move(samples);
        return t;
    }

    TransmissionKind kind() const { return m_kind; }
    const std::string& command() const { return m_command; }
    const std::string& samples() const { return m_samples; }
    // Empty unless the transmission was refused; German, for the operator
    // (UTF-8, as the core's messages are).
    const std::string& refusal() const { return m_refusal; }
    bool isRefused() const { return !m_refusal.empty(); }
    // SoundFile: the file and how long the transmitter stays keyed.
    const std::string& file() const { return m_file; }
    int holdMs() const { return m_holdMs; }
    // Position 5 of the command: the five-tone call type or the tone call's
    // number; '0' when the command is shorter.
    char detail() const { return m_command.size() >= 5 ? m_command[4] : '0'; }
    // The FMS writer's kinds: a stereo file, released at its end.
    bool isFmsFile() const
    {
        return m_kind == TransmissionKind::Fms || m_kind == TransmissionKind::FmsAnswer ||
               m_kind == TransmissionKind::ShortText;
    }

private:
    Transmission(TransmissionKind kind, std::string command, std::string samples)
        : m_kind(kind), m_command(std::move(command)), m_samples(std::move(samples))
    {
    }

    TransmissionKind m_kind;
    std::string m_command;
    std::string m_samples;
    std::string m_refusal;
    std::string m_file;
    int m_holdMs = 0;
};

// The line of the serial port that keys the transmitter. The setting (ini.dat
// line 49) names the line that is NOT keyed: "RTS", the default, keys DTR,
// and "DTR" keys RTS. Stations were wired that way; this is the one place
// the rule is written.
enum class KeyingLine
{
    Dtr,
    Rts,
};

inline KeyingLine keyingLineFor(std::string_view keyLineSetting)
{
    return keyLineSetting == "DTR" ? KeyingLine::Rts : KeyingLine::Dtr;
}

} // namespace rufana
