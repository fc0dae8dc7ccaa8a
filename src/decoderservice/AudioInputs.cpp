/*
 * Three sources of samples share one path: a WAV file read on a timer, raw 16-bit interleaved
 * bytes from standard input or an arecord child process, and a Qt Multimedia audio source. Each
 * input fills a decoder::WavFormat that describes its bytes. Every chunk it reads goes through
 * deliver(), which converts whole frames to per-channel floats for onFrames and keeps a trailing
 * partial frame in the input's own carry buffer. open() is meant to run before start(): for files
 * and sound cards it fills the format, and for the sound card it creates the QAudioSource that
 * start() dereferences. Files and streams report their end through onEnd, and a failed sound
 * source reports through onLost.
 */
#include "decoderservice/AudioInputs.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>
#include <unistd.h>

namespace rufana::decoderservice {

namespace {

// Real time is fed in 20 ms steps; fast mode reads a second at a time and
// returns to the event loop in between.
constexpr int kTickMs = 20;
// Fast mode reads this many seconds of frames per tick. At 22050 Hz stereo 16-bit that is 22050 ×
// 4 = 88200 bytes.
constexpr qint64 kFastChunkSeconds = 1;
// Bytes handed to parseWavHeader, which must find the data chunk header within them. The file is
// then sought back to dataOffset, so reading past the header loses nothing.
constexpr qint64 kHeaderBytes = 1024 * 1024;
// The rate asked of a sound card first; it is the same as the decoders' rate.
constexpr int kPreferredRate = 22050;
// Upper bound on how long deviceList() and SoundCardInput::open() poll in 50 ms steps for Qt to
// learn the devices.
constexpr qint64 kDeviceWaitMs = 3000;

// carry holds the incomplete frame left by the previous call, and prepending it keeps frames
// aligned across reads. Example with 16-bit stereo (4-byte frames) and 2 bytes carried: 4098 new
// bytes give 4100, all of which are used. 4097 new bytes give 4099, of which 4096 are used and 3
// stay. onFrames is skipped when no whole frame formed.
void deliver(const decoder::WavFormat& format, QByteArray& carry, const QByteArray& bytes,
             const std::function<void(const AudioInput::Frames&)>& onFrames)
{
    carry += bytes;
    AudioInput::Frames frames;
    const std::size_t used = decoder::convertFrames(
        format, std::string_view(carry.constData(), static_cast<std::size_t>(carry.size())),
        frames);
    carry.remove(0, static_cast<qsizetype>(used));
    if (used > 0 && onFrames)
        onFrames(frames);
}

} // namespace

// The base is built without a parent and the parent is set afterwards. m_file is only named here;
// open() opens it.
WavFileInput::WavFileInput(const QString& path, bool fast, QObject* parent)
    : AudioInput(), m_path(path), m_fast(fast), m_file(path)
{
    setParent(parent);
    connect(&m_timer, &QTimer::timeout, this, &WavFileInput::tick);
}

// Reads the first megabyte and parses the header. It then positions the file at the first sample
// byte and limits reading to the data chunk, so chunks after the data are never delivered as
// samples.
bool WavFileInput::open(QString& error)
{
    if (!m_file.open(QIODevice::ReadOnly)) {
        error = m_path + ": " + m_file.errorString();
        return false;
    }
    const QByteArray head = m_file.read(kHeaderBytes);
    const decoder::WavHeaderResult header = decoder::parseWavHeader(
        std::string_view(head.constData(), static_cast<std::size_t>(head.size())));
    if (!header.ok) {
        error = m_path + ": " + QString::fromStdString(header.error);
        return false;
    }
    m_format = header.format;
    m_rate = m_format.sampleRate;
    m_channels = m_format.channels;
    // A header that promises more than the file holds (a recording cut off)
    // is read up to the end of the file.
    const qint64 available = m_file.size() - static_cast<qint64>(m_format.dataOffset);
    m_remaining = std::min<qint64>(available, static_cast<qint64>(m_format.dataBytes));
    // Negative when the file ends before dataOffset; clamped to zero, the first tick reports the
    // end at once.
    if (m_remaining < 0)
        m_remaining = 0;
    // The header read moved the position past the samples' start, so reading resumes at the first
    // sample byte.
    m_file.seek(static_cast<qint64>(m_format.dataOffset));
    return true;
}

void WavFileInput::start()
{
    // The clock starts together with the timer, so real-time pacing counts from here. An interval
    // of 0 in fast mode fires whenever the event loop is idle, so other events are served between
    // chunks.
    m_clock.start();
    m_timer.start(m_fast ? 0 : kTickMs);
}

// Real-time mode reads as many frames as the clock says are due. After 1000 ms at 22050 Hz, due is
// 22050; with 21500 frames already delivered, 550 frames (2200 bytes at 4 per frame) are read.
// Fast mode reads a fixed chunk only while mayRead() allows, and otherwise tries again at the next
// timer shot.
void WavFileInput::tick()
{
    const qint64 frameBytes = m_format.frameBytes();
    qint64 wanted;
    if (m_fast) {
        if (!mayRead())
            return;
        wanted = kFastChunkSeconds * m_rate * frameBytes;
    } else {
        const qint64 due = m_clock.elapsed() * m_rate / 1000;
        wanted = (due - m_framesDelivered) * frameBytes;
    }
    wanted = std::min(wanted, m_remaining);
    if (wanted > 0) {
        const QByteArray bytes = m_file.read(wanted);
        m_remaining -= wanted;
        // A short read means the file ended early. Zeroing the rest lets the end be reported on
        // this same tick.
        if (bytes.size() < wanted)
            m_remaining = 0;
        // Counted from the bytes actually read, so the next real-time tick asks for exactly what
        // is still due.
        m_framesDelivered += bytes.size() / frameBytes;
        deliver(m_format, m_carry, bytes, onFrames);
    }
    // The timer stops here, so onEnd runs only once.
    if (m_remaining <= 0) {
        m_timer.stop();
        if (onEnd)
            onEnd();
    }
}

// The stream is always signed 16-bit, and floatingPoint keeps its default false. Rate and channels
// are taken as given here and are only checked in open().
RawStreamInput::RawStreamInput(int rate, int channels, const QString& alsaDevice, QObject* parent)
    : m_alsaDevice(alsaDevice)
{
    setParent(parent);
    m_rate = rate;
    m_channels = channels;
    m_format.sampleRate = rate;
    m_format.channels = channels;
    m_format.bitsPerSample = 16;
}

RawStreamInput::~RawStreamInput()
{
    // The child's signals are cut first, so killing it cannot run the finished handler, with
    // consume() and onEnd, on an object being destroyed. The destructor then waits up to a second
    // for the child to exit.
    if (m_process) {
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(1000);
    }
}

bool RawStreamInput::open(QString& error)
{
    if (m_rate < 4000 || m_rate > 384000 || m_channels < 1 || m_channels > 8) {
        error = "raw input needs a rate of 4000 to 384000 Hz and 1 to 8 channels";
        return false;
    }
    // arecord is needed only for an ALSA device; standard input needs no program.
    if (!m_alsaDevice.isEmpty() && QStandardPaths::findExecutable("arecord").isEmpty()) {
        error = "arecord not found (Debian package alsa-utils): no ALSA input";
        return false;
    }
    return true;
}

void RawStreamInput::start()
{
    // With no ALSA device, standard input is watched and read whenever it becomes readable.
    if (m_alsaDevice.isEmpty()) {
        m_notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &RawStreamInput::readStdin);
        return;
    }
    m_process = new QProcess(this);
    m_process->setStandardErrorFile(QProcess::nullDevice());
    connect(m_process, &QProcess::readyReadStandardOutput, this,
            [this] { consume(m_process->readAllStandardOutput()); });
    // arecord's output is read once more when it exits, so bytes still buffered at exit are
    // delivered. m_ended keeps onEnd to one call.
    connect(m_process, &QProcess::finished, this, [this] {
        consume(m_process->readAllStandardOutput());
        if (!m_ended && onEnd) {
            m_ended = true;
            onEnd();
        }
    });
    // The arguments match the format the constructor set: S16_LE, interleaved channels, and raw
    // output without a header. The child's stderr is discarded.
    m_process->start("arecord",
                     {"-q", "-D", m_alsaDevice, "-f", "S16_LE", "-c", QString::number(m_channels),
                      "-r", QString::number(m_rate), "-t", "raw"});
}

void RawStreamInput::readStdin()
{
    char buffer[65536];
    // Zero means end of file and a negative count a read error. Both stop the notifier and report
    // the end once.
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got > 0) {
        consume(QByteArray(buffer, got));
        return;
    }
    m_notifier->setEnabled(false);
    if (!m_ended && onEnd) {
        m_ended = true;
        onEnd();
    }
}

void RawStreamInput::consume(const QByteArray& bytes)
{
    deliver(m_format, m_carry, bytes, onFrames);
}

SoundCardInput::SoundCardInput(const QString& device, QObject* parent) : m_device(device)
{
    setParent(parent);
}

SoundCardInput::~SoundCardInput()
{
    if (m_source)
        m_source->stop();
}

void SoundCardInput::probe(std::function<void(const QString&)> done)
{
    // Runs this same executable with --probe-input, adding --device when one was given. finish
    // disconnects the child, so done is called at most once, and deletes the child later because
    // it is still inside its own signal.
    auto* child = new QProcess(this);
    QStringList args{"--probe-input"};
    if (!m_device.isEmpty())
        args << "--device" << m_device;
    const auto finish = [child, done](const QString& reason) {
        child->disconnect();
        child->deleteLater();
        done(reason);
    };
    connect(child, &QProcess::finished, this,
            [child, finish](int code, QProcess::ExitStatus status) {
                if (status == QProcess::NormalExit && code == 0) {
                    finish({});
                    return;
                }
                // Its last word of its own is the reason; Qt's warnings
                // come before.
                QString reason = "the sound input could not be looked for";
                // Example: a stderr of "qt.multimedia: …" followed by "rufana-decoder: no sound
                // input" yields "no sound input".
                const QString prefix = "rufana-decoder: ";
                for (const QString& line :
                     QString::fromLocal8Bit(child->readAllStandardError()).split('\n')) {
                    if (line.startsWith(prefix))
                        reason = line.mid(prefix.size()).trimmed();
                }
                finish(reason);
            });
    connect(child, &QProcess::errorOccurred, this, [child, finish](QProcess::ProcessError error) {
        // Other errors, such as a crash, still end in finished, which reports them. A start
        // failure raises no finished, so it is answered here.
        if (error == QProcess::FailedToStart)
            finish("the sound input could not be looked for: " + child->errorString());
    });
    child->start(QCoreApplication::applicationFilePath(), args);
}

QStringList SoundCardInput::deviceList()
{
    QElapsedTimer waited;
    waited.start();
    // Pumps the event loop so the backend can report its devices. Each device is listed as its id,
    // two spaces, then its description.
    while (QMediaDevices::audioInputs().isEmpty() && waited.elapsed() < kDeviceWaitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(50);
    }
    QStringList list;
    for (const QAudioDevice& d : QMediaDevices::audioInputs())
        list << QString::fromUtf8(d.id()) + "  " + d.description();
    return list;
}

QAudioDevice SoundCardInput::findDevice() const
{
    // An empty name picks the default input. Otherwise the first input whose description or id
    // contains the name, ignoring case, is chosen. A null device means no match, or nothing listed
    // yet.
    if (m_device.isEmpty())
        return QMediaDevices::defaultAudioInput();
    for (const QAudioDevice& d : QMediaDevices::audioInputs()) {
        if (d.description().contains(m_device, Qt::CaseInsensitive) ||
            QString::fromUtf8(d.id()).contains(m_device, Qt::CaseInsensitive))
            return d;
    }
    return {};
}

bool SoundCardInput::open(QString& error)
{
    // Qt learns the sound server's devices asynchronously after start-up:
    // right at the start the list is still empty.
    QAudioDevice device = findDevice();
    QElapsedTimer waited;
    waited.start();
    while (device.isNull() && waited.elapsed() < kDeviceWaitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(50);
        device = findDevice();
    }
    if (device.isNull()) {
        error = m_device.isEmpty() ? "no sound input (is a sound server running?)"
                                   : "no sound input matches \"" + m_device + "\"";
        return false;
    }
    QAudioFormat format;
    format.setSampleRate(kPreferredRate);
    // Mono or stereo Int16 at 22050 Hz is tried first; a device that reports 0 channels still asks
    // for 1.
    format.setChannelCount(std::min(2, std::max(1, device.maximumChannelCount())));
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) {
        // When that is refused, the device's preferred format is kept, except that any sample
        // format other than Int16, Int32 or Float becomes Int16.
        format = device.preferredFormat();
        if (format.sampleFormat() != QAudioFormat::Int16 &&
            format.sampleFormat() != QAudioFormat::Int32 &&
            format.sampleFormat() != QAudioFormat::Float) {
            format.setSampleFormat(QAudioFormat::Int16);
        }
    }
    m_format.sampleRate = format.sampleRate();
    m_format.channels = format.channelCount();
    // Int16 gives 16 bits and Int32 or Float gives 32. floatingPoint tells convertFrames to read
    // the 32-bit samples as floats.
    m_format.bitsPerSample = format.bytesPerSample() * 8;
    m_format.floatingPoint = format.sampleFormat() == QAudioFormat::Float;
    m_rate = m_format.sampleRate;
    m_channels = m_format.channels;
    // A second open() replaces the earlier source. Its signals are cut before it stops, and bytes
    // carried in the old format are discarded.
    if (m_source) {
        m_source->disconnect(this);
        m_source->stop();
        m_io = nullptr;
        m_carry.clear();
    }
    m_source = std::make_unique<QAudioSource>(device, format);
    std::fprintf(stderr, "rufana-decoder: sound input \"%s\", %d Hz, %d channel(s)\n",
                 qPrintable(device.description()), m_rate, m_channels);
    return true;
}

void SoundCardInput::start()
{
    // Pull mode: the device returned here raises readyRead, which drives read().
    m_io = m_source->start();
    if (!m_io) {
        std::fprintf(stderr, "rufana-decoder: the sound input could not be started\n");
        return;
    }
    connect(m_io, &QIODevice::readyRead, this, &SoundCardInput::read);
    QAudioSource* source = m_source.get();
    connect(source, &QAudioSource::stateChanged, this, [this, source](QAudio::State state) {
        // Only a stop with an error is reported, and only once, because the lambda disconnects the
        // source from this object first. A fatal error is read as the server going away.
        if (state != QAudio::StoppedState || source->error() == QAudio::NoError || !onLost)
            return;
        source->disconnect(this);
        onLost(source->error() == QAudio::FatalError ? "the sound server went away"
                                                     : "the sound input stopped");
    });
}

void SoundCardInput::read()
{
    deliver(m_format, m_carry, m_io->readAll(), onFrames);
}

} // namespace rufana::decoderservice
