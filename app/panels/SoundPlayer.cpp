/*
 * Plays one decoded AIFF sound through a Qt audio sink. play() picks the output device, gets
 * samples the device takes, puts them in a buffer and lets the sink read from it. The end is
 * noticed in sinkStateChanged(), which queues the clean-up and the finished signal instead of
 * doing them inside the sink's own call. stop() is the common way back to rest and may be called
 * at any time, also with no sink.
 */
#include "app/panels/SoundPlayer.h"

#include <QMediaDevices>

namespace {

// Shared by all players. While it is empty the system's default output is used.
std::optional<QAudioDevice> &deviceOverride() {
    static std::optional<QAudioDevice> device;
    return device;
}

QAudioFormat::SampleFormat qtSampleFormat(PCMSound::SampleFormat format) {
    switch (format) {
    case PCMSound::SampleFormat::UInt8:
        return QAudioFormat::UInt8;
    case PCMSound::SampleFormat::Int16:
        return QAudioFormat::Int16;
    case PCMSound::SampleFormat::Int32:
        return QAudioFormat::Int32;
    case PCMSound::SampleFormat::Float:
        return QAudioFormat::Float;
    }
    return QAudioFormat::Unknown;
}

// The reverse of qtSampleFormat(). A format with no counterpart gives none, and samplesForDevice()
// then gives up on the device.
std::optional<PCMSound::SampleFormat> pcmSampleFormat(QAudioFormat::SampleFormat format) {
    switch (format) {
    case QAudioFormat::UInt8:
        return PCMSound::SampleFormat::UInt8;
    case QAudioFormat::Int16:
        return PCMSound::SampleFormat::Int16;
    case QAudioFormat::Int32:
        return PCMSound::SampleFormat::Int32;
    case QAudioFormat::Float:
        return PCMSound::SampleFormat::Float;
    default:
        return std::nullopt;
    }
}

} // namespace

std::unique_ptr<SoundPlayer> SoundPlayer::soundWithAIFFData(ByteView data) {
    std::optional<PCMSound> pcm = PCMSound::fromAIFF(data);
    if (!pcm)
        return nullptr;
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<SoundPlayer>(new SoundPlayer(std::move(*pcm)));
}

SoundPlayer::~SoundPlayer() {
    stop();
}

QAudioDevice SoundPlayer::outputDevice() {
    // An override that holds a null device still counts, which makes hasOutputDevice() false
    // whatever the machine has.
    if (deviceOverride())
        return *deviceOverride();
    return QMediaDevices::defaultAudioOutput();
}

void SoundPlayer::setOutputDeviceOverride(std::optional<QAudioDevice> device) {
    deviceOverride() = std::move(device);
}

QAudioFormat SoundPlayer::audioFormat(const PCMSound &sound) {
    QAudioFormat format;
    format.setChannelCount(sound.channels);
    format.setSampleRate(sound.sampleRate);
    format.setSampleFormat(qtSampleFormat(sound.format));
    return format;
}

std::optional<PCMSound> SoundPlayer::samplesForDevice(const PCMSound &sound, const QAudioDevice &device) {
    if (device.isNull())
        return std::nullopt;
    if (device.isFormatSupported(audioFormat(sound)))
        return sound;
    QAudioFormat preferred = device.preferredFormat();
    std::optional<PCMSound::SampleFormat> format = pcmSampleFormat(preferred.sampleFormat());
    if (!format)
        return std::nullopt;
    // A mono 22050 Hz sound for a device that prefers stereo floats at 48000 Hz becomes two equal
    // channels, resampled. The conversion can still refuse and give none.
    return sound.convertedTo(preferred.channelCount(), preferred.sampleRate(), *format);
}

bool SoundPlayer::play() {
    // Besides ending an earlier run, this closes the buffer: QBuffer takes no new data while it is
    // open.
    stop();
    QAudioDevice device = outputDevice();
    std::optional<PCMSound> samples = samplesForDevice(_pcm, device);
    if (!samples)
        return false;
    _bytes = QByteArray(reinterpret_cast<const char *>(samples->samples.data()),
                        static_cast<qsizetype>(samples->samples.size()));
    _buffer.setData(_bytes);
    if (!_buffer.open(QIODevice::ReadOnly))
        return false;
    // The format comes from the samples as converted, which may differ from _pcm.
    _sink = std::make_unique<QAudioSink>(device, audioFormat(*samples));
    connect(_sink.get(), &QAudioSink::stateChanged, this, &SoundPlayer::sinkStateChanged);
    // Set before the start, since sinkStateChanged() ignores changes that arrive while it is
    // false.
    _playing = true;
    _sink->start(&_buffer);
    if (_sink->error() != QAudio::NoError) {
        stop();
        return false;
    }
    return true;
}

void SoundPlayer::stop() {
    _playing = false;
    if (_sink) {
        // Stopping reports a state change of its own, which is no end of playing.
        disconnect(_sink.get(), nullptr, this, nullptr);
        _sink->stop();
        _sink.reset();
    }
    _buffer.close();
}

void SoundPlayer::sinkStateChanged() {
    // Changes after the end was noticed are ignored, so an idle state followed by a stop does not
    // queue the finish twice.
    if (!_sink || !_playing)
        return;
    QAudio::State state = _sink->state();
    // Idle: the buffer ran out; stopped with an error: the device went away. Either way the sound is over.
    if (state == QAudio::IdleState || (state == QAudio::StoppedState && _sink->error() != QAudio::NoError)) {
        _playing = false;
        // The sink is still telling its state: it goes once the call has returned.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The sink is gone before the signal goes out, so a slot may call play() again at
                // once.
                stop();
                emit didFinishPlaying();
            },
            Qt::QueuedConnection);
    }
}
