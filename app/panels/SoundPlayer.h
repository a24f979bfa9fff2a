#pragma once

#include "app/panels/PCMSound.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QObject>

#include <memory>
#include <optional>

// One playable sound made from an AIFF file, played on the default audio output; it reports when it has
// played to its end. Without an output device nothing plays and nothing fails.
class SoundPlayer : public QObject {
    Q_OBJECT
public:
    // None when the bytes are no AIFF file of 8- or 16-bit samples.
    static std::unique_ptr<SoundPlayer> soundWithAIFFData(ByteView data);
    ~SoundPlayer() override;

    // The output sounds go to; a null device when there is none. Tests put another in its place.
    [[nodiscard]] static QAudioDevice outputDevice();
    static void setOutputDeviceOverride(std::optional<QAudioDevice> device);
    [[nodiscard]] static bool hasOutputDevice() { return !outputDevice().isNull(); }

    [[nodiscard]] static QAudioFormat audioFormat(const PCMSound &sound);
    // The samples as the device takes them: as they are when it supports their format, else converted to the
    // format it prefers. None when neither works.
    [[nodiscard]] static std::optional<PCMSound> samplesForDevice(const PCMSound &sound, const QAudioDevice &device);

    [[nodiscard]] const PCMSound &samples() const { return _pcm; }
    // False when there is no device or it would not start.
    bool play();
    void stop();
    [[nodiscard]] bool isPlaying() const { return _playing; }

signals:
    // Played to its end by itself; not sent after stop().
    void didFinishPlaying();

private:
    explicit SoundPlayer(PCMSound pcm) : _pcm(std::move(pcm)) {}
    void sinkStateChanged();

    PCMSound _pcm;
    std::unique_ptr<QAudioSink> _sink;
    QByteArray _bytes;
    QBuffer _buffer;
    bool _playing = false;
};
