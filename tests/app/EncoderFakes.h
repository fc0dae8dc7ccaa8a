/*
 * The fake views keep the last value a controller pushed in public members, and their getters
 * return those members, so a test can also set a member first to stand in for user input. The two
 * Transmit adapters hold a reference to one shared RecordingTransmit, so the five-tone and FMS
 * controllers of one test write into a single log in call order. RecordingTransmit::send runs the
 * prepare function at once and logs either the command bytes or the refusal reason. It keeps the
 * samples of the last accepted transmission for a test to inspect.
 */
#pragma once

// Fake views and a recording transmitter for the encoder controllers
// (FiveToneEncoder, FmsControl): what a window would show is kept in plain
// members, and every request to the transmitter is one line of a log.

#include "FakeFrame.h"
#include "app/FiveToneEncoder.h"
#include "app/FmsControl.h"
#include "app/views/FiveToneView.h"
#include "app/views/FmsView.h"
#include "app/views/KeypadView.h"
#include "app/views/ShortTextView.h"
#include "app/views/StatusPickerView.h"
#include "app/views/ToneParameterView.h"
#include "app/views/TransmitKeysView.h"

#include <QStringList>
#include <array>
#include <map>

namespace rufana::test {

struct FakeFiveToneView : FiveToneView
{
    QString lead;                  // ed5Lk
    std::array<QString, 3> digits; // ed53..ed55
    QString label;                 // edtext
    // All five options start visible, so a test sees only the options the controller hides.
    std::array<bool, 5> optionVisible{true, true, true, true, true};
    int selected = 0;
    bool repeatBoxesVisible = true;
    std::array<bool, 2> repeatChecked{};
    std::array<QString, 2> repeatCaption;
    QString sirenText;
    SirenKeyLook sirenLook = SirenKeyLook::Plain;
    QString sirenToolTip;
    QString frameCaption;
    bool framePlain = true;
    std::array<QString, 2> toneCallCaption;

    // Splits the code as the window does: the first two characters go to the lead field and
    // characters 3 to 5 go to one digit field each. For example, "12345" gives lead "12" and
    // digits "3", "4" and "5". A shorter code leaves the later digits empty, because QString::mid
    // past the end returns an empty string.
    void showCode(const QString& code) override
    {
        lead = code.left(2);
        for (int p = 3; p <= 5; ++p)
            showDigit(p, code.mid(p - 1, 1));
    }
    // Positions 3 to 5 map to indices 0 to 2, so callers must stay within 3 to 5.
    void showDigit(int position, const QString& digit) override
    {
        digits[static_cast<std::size_t>(position - 3)] = digit;
    }
    // Reassembles the code from the lead and the three digits, so showCode("12345") reads back as
    // "12345", and a digit later changed by showDigit shows up here.
    QString codeFields() const override { return lead + digits[0] + digits[1] + digits[2]; }
    QString digitField(int position) const override
    {
        return digits[static_cast<std::size_t>(position - 3)];
    }
    void showLabel(const QString& text) override { label = text; }
    // Options are numbered 1 to 5 and stored at indices 0 to 4.
    void setOptionVisible(int option, bool visible) override
    {
        optionVisible[static_cast<std::size_t>(option - 1)] = visible;
    }
    void selectOption(int option) override { selected = option; }
    void setRepeatBoxesVisible(bool visible) override { repeatBoxesVisible = visible; }
    // The RepeatBox enumerator's integer value picks the slot, so only the values 0 and 1 fit the
    // two-element arrays.
    void showRepeatBox(RepeatBox box, bool checked, const QString& caption) override
    {
        repeatChecked[static_cast<std::size_t>(box)] = checked;
        repeatCaption[static_cast<std::size_t>(box)] = caption;
    }
    void showSirenKey(const QString& text, SirenKeyLook look, const QString& toolTip) override
    {
        sirenText = text;
        sirenLook = look;
        sirenToolTip = toolTip;
    }
    // Changes only the look; the text and tool tip from the last showSirenKey stay as they were.
    void setSirenKeyLook(SirenKeyLook look) override { sirenLook = look; }
    void showFrameCaption(const QString& caption, bool plain) override
    {
        frameCaption = caption;
        framePlain = plain;
    }
    // Captions are numbered 1 and 2 and stored at indices 0 and 1.
    void showToneCallCaption(int n, const QString& caption) override
    {
        toneCallCaption[static_cast<std::size_t>(n - 1)] = caption;
    }
};

struct FakeToneParameterView : ToneParameterView
{
    QString toneSet, offset, duration;
    // Starts at -1, so a test can see whether showRepeatInterval has set it.
    int repeatInterval = -1;

    void showToneSet(const QString& name) override { toneSet = name; }
    void showOffset(const QString& text) override { offset = text; }
    void showDuration(const QString& text) override { duration = text; }
    void showRepeatInterval(int seconds) override { repeatInterval = seconds; }
};

struct FakeFmsView : FmsView
{
    // One slot per FmsField, indexed by the enumerator's integer value.
    std::array<QString, kFmsFieldCount> fields;
    std::array<bool, 2> popupOpen{};
    std::array<QString, 2> popupText;
    // Starts enabled, so a test sees the controller disable the key.
    bool shortTextKey = true;
    bool stage2 = false;
    bool keypadChecked = false;

    // A test-side accessor and not an override; it reads the same slot that showField wrote.
    QString field(FmsField f) const { return fields[static_cast<std::size_t>(f)]; }
    // ed3..ed13 joined, as the row reads.
    QString row() const
    {
        QString out;
        for (const QString& f : fields)
            out += f;
        return out;
    }

    void showField(FmsField f, const QString& text) override
    {
        fields[static_cast<std::size_t>(f)] = text;
    }
    // Opening marks the popup open and shows the sample text. closePopup clears only the open
    // flag, so the last text stays readable afterwards.
    void openPopup(FmsPopup popup, const QString& sample) override
    {
        popupOpen[static_cast<std::size_t>(popup)] = true;
        popupText[static_cast<std::size_t>(popup)] = sample;
    }
    void showPopupText(FmsPopup popup, const QString& text) override
    {
        popupText[static_cast<std::size_t>(popup)] = text;
    }
    void closePopup(FmsPopup popup) override { popupOpen[static_cast<std::size_t>(popup)] = false; }
    void setShortTextKeyEnabled(bool enabled) override { shortTextKey = enabled; }
    void setStageChecked(bool checked) override { stage2 = checked; }
    void setKeypadChecked(bool checked) override { keypadChecked = checked; }
};

struct FakeKeypadView : KeypadView
{
    Mirror mirror;
    // Starts as "?", so a test can tell whether showLastKey ran.
    QString lastKey = QStringLiteral("?");
    QString captions;
    // Sixteen keys, indexed from 0 by the key number the controller passes.
    std::array<bool, 16> pressed{};

    void showMirror(const Mirror& m) override { mirror = m; }
    void showLastKey(const QString& caption) override { lastKey = caption; }
    void labelKeys(const QString& c) override { captions = c; }
    void setKeyPressed(int key, bool on) override { pressed[static_cast<std::size_t>(key)] = on; }
};

struct FakeStatusPickerView : StatusPickerView
{
    QStringList rows;
    QString direction;

    void showEntries(const QStringList& r) override { rows = r; }
    void showDirection(const QString& text) override { direction = text; }
};

struct FakeShortTextView : ShortTextView
{
    QString typed;
    // Stays -1 until showFreeCharacters is called.
    int free = -1;
    bool sendEnabled = false;

    // Returns whatever the test put into typed, as if the user had typed it; clearText empties it.
    QString text() const override { return typed; }
    void clearText() override { typed.clear(); }
    void showFreeCharacters(int count) override { free = count; }
    void setSendEnabled(bool enabled) override { sendEnabled = enabled; }
};

struct FakeTransmitKeys : TransmitKeysView
{
    bool sendKey = false;
    bool fmsKey = false;
    std::array<bool, 2> toneCallDown{};

    void setSendKeyPressed(bool pressed) override { sendKey = pressed; }
    // Returns the flag that either the controller or the test set last, so a test can press the
    // key itself.
    bool isSendKeyPressed() const override { return sendKey; }
    void setFmsKeyPressed(bool pressed) override { fmsKey = pressed; }
    // Call keys are numbered 1 and 2 and stored at indices 0 and 1.
    void setToneCallKeyDown(int n, bool down) override
    {
        toneCallDown[static_cast<std::size_t>(n - 1)] = down;
    }
};

// Both controllers' requests to the transmitter, one line each in `log`. A
// transmission is made at once, as the transmitter makes it once keyed:
// "Fms $R1mD866003131", or "Fms refused: <reason>".
struct RecordingTransmit
{
    QStringList log;
    // The mode, boxPort and boxWrites members are what RecordingFmsTransmit answers for mode(),
    // boxPortSet() and writeToBox(). Setting boxWrites to false makes every box write report
    // failure.
    int mode = 0;
    bool boxPort = false;
    bool boxWrites = true;
    // Samples of the last transmission sent.
    std::string samples;

    // Maps each byte to one character through Latin-1 and passes the explicit size, so binary
    // command bytes, embedded zeros included, survive one to one in the log.
    static QString bytes(const std::string& s)
    {
        return QString::fromLatin1(s.data(), qsizetype(s.size()));
    }
    void send(TransmissionKind kind, const std::function<Transmission()>& prepare)
    {
        // The array is indexed by the TransmissionKind value, so its order must match the order of
        // the enum's declaration.
        static const char* const kKinds[] = {"FiveTone",  "ToneCall",  "Fms",
                                             "FmsAnswer", "ShortText", "SoundFile"};
        // The prepare function is called exactly once per send, at once, with no keying delay.
        const Transmission t = prepare();
        QString line = QLatin1String(kKinds[static_cast<int>(kind)]) + QLatin1Char(' ');
        if (t.isRefused()) {
            line += "refused: " + QString::fromStdString(t.refusal());
        } else {
            line += bytes(t.command());
            // Samples are replaced only on success; a refusal leaves the previous transmission's
            // samples in place.
            samples = t.samples();
        }
        log.append(line);
    }
};

struct RecordingFiveToneTransmit : FiveToneEncoder::Transmit
{
    // Held by reference, so the RecordingTransmit must outlive the adapter.
    RecordingTransmit& r;
    explicit RecordingFiveToneTransmit(RecordingTransmit& record) : r(record) {}

    void send(TransmissionKind kind, const std::function<Transmission()>& prepare) override
    {
        r.send(kind, prepare);
    }
    void pauseBoxPolling() override { r.log.append("pauseBoxPolling"); }
    void computeMissingSirens() override { r.log.append("computeMissingSirens"); }
    void discardSiren(signal::Siren s) override
    {
        // The siren is logged by its integer value, for example "discardSiren 2".
        r.log.append(QStringLiteral("discardSiren %1").arg(int(s)));
    }
    void discardSirenAtExit(signal::Siren s) override
    {
        r.log.append(QStringLiteral("discardSirenAtExit %1").arg(int(s)));
    }
};

struct RecordingFmsTransmit : FmsControl::Transmit
{
    RecordingTransmit& r;
    explicit RecordingFmsTransmit(RecordingTransmit& record) : r(record) {}

    int mode() const override { return r.mode; }
    bool boxPortSet() const override { return r.boxPort; }
    void send(TransmissionKind kind, const std::function<Transmission()>& prepare) override
    {
        r.send(kind, prepare);
    }
    void restoreAfterFms() override { r.log.append("restoreAfterFms"); }
    bool writeToBox(const std::string& line) override
    {
        // The write is logged even when boxWrites makes it report failure.
        r.log.append("box " + r.bytes(line));
        return r.boxWrites;
    }
};

} // namespace rufana::test
