// What the tests of the result dialog share: a tone to play, the texts in a language, and the dialog with its controls by name.
#pragma once

#include <QAudioOutput>
#include <QCheckBox>
#include <QDataStream>
#include <QFile>
#include <QLabel>
#include <QMediaPlayer>
#include <QPushButton>
#include <QSlider>
#include <QtTest>
#include <cmath>
#include <numbers>

#include "AppSetup.h"
#include "MsgFrm.h"
#include "SpecLoadStr.h"
#include "text/IniReader.h"
#include "text/MendoLoadStr.h"

namespace msgfrmtest {

using kestrune::TMsgForm;

// A canonical WAV (the 44-byte header) holding a 440 Hz tone, 44100 Hz 16-bit stereo.
inline QByteArray ToneWav(int milliseconds)
{
    constexpr int kSampleRate = 44100;
    constexpr int kBytesPerFrame = 4;  // 16-bit stereo
    const auto frames = static_cast<quint32>(qint64(kSampleRate) * milliseconds / 1000);
    const quint32 dataSize = frames * kBytesPerFrame;
    QByteArray wav;
    QDataStream out(&wav, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + dataSize);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(2) << quint32(kSampleRate) << quint32(kSampleRate * kBytesPerFrame)
        << quint16(kBytesPerFrame) << quint16(16);
    out.writeRawData("data", 4);
    out << dataSize;
    for (quint32 i = 0; i < frames; ++i) {
        const auto sample = static_cast<qint16>(std::lround(8000 * std::sin(2 * std::numbers::pi * 440 * i / kSampleRate)));
        out << sample << sample;
    }
    return wav;
}

inline bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The framework's and the product's texts from a language file; a file that does not exist gives the English ones.
inline void LoadTexts(const QString& languageFile)
{
    const mendo::IniReader reader(languageFile);
    mendo::LoadMendoStrings(&reader);
    kestrune::LoadSpecStrings(&reader);
}

template <typename T> T* Child(const QObject& form, const char* name = nullptr)
{
    T* found = name ? form.findChild<T*>(QLatin1String(name)) : form.findChild<T*>();
    if (!found)
        qFatal("the dialog has no control %s", name ? name : T::staticMetaObject.className());
    return found;
}

// Drags the thumb to the value as the mouse does: pressed, moved, released.
inline void DragTo(QSlider* slider, int value)
{
    slider->setSliderDown(true);
    slider->setSliderPosition(value);
    slider->setSliderDown(false);
}

inline void Click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// The result dialog on a file, with its controls found by name.
struct Fixture {
    explicit Fixture(const QString& file, const QString& message = QStringLiteral("<B>Repaired.</B>"))
        : form(nullptr, nullptr, nullptr, message, QStringLiteral("/music/source.wav"), file)
    {
    }

    bool Show()
    {
        form.show();
        return QTest::qWaitForWindowExposed(&form);
    }
    bool IsPlaying() const { return player->playbackState() == QMediaPlayer::PlayingState; }
    int PlaceInForm(const QWidget* control) const { return control->mapTo(&form, QPoint(0, 0)).y(); }

    TMsgForm form;
    QMediaPlayer* player = Child<QMediaPlayer>(form);
    QAudioOutput* output = Child<QAudioOutput>(form);
    QLabel* labMsg = Child<QLabel>(form, "labMsg");
    QPushButton* btnPlay = Child<QPushButton>(form, "btnPlay");
    QPushButton* btnStop = Child<QPushButton>(form, "btnStop");
    QCheckBox* chkRepeat = Child<QCheckBox>(form, "chkRepeat");
    QLabel* lblTime = Child<QLabel>(form, "lblTime");
    QSlider* trkProgress = Child<QSlider>(form, "trkProgress");
    QLabel* labVolumePrompt = Child<QLabel>(form, "labVolumePrompt");
    QSlider* trkVolume = Child<QSlider>(form, "trkVolume");
    QLabel* labUseSampleFilePrompt = Child<QLabel>(form, "labUseSampleFilePrompt");
    QPushButton* btnGoToOptions = Child<QPushButton>(form, "btnGoToOptions");
    QPushButton* btnClose = Child<QPushButton>(form, "btnClose");
};

}  // namespace msgfrmtest

// Before the application object of a test that plays: the program's media backend, offscreen unless told otherwise.
inline void SetUpMediaTestProcess()
{
    kestrune::ChooseMediaBackend();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
