// What the tests of the main window share: a damaged recording, and acting once the window is ready.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QDataStream>
#include <QTimer>
#include <cmath>
#include <functional>

namespace {

// A canonical 16-bit stereo WAV of `seconds` of two tones, with its data size left at 0 as a
// recorder that lost power leaves it.
QByteArray DamagedWav(double seconds)
{
    const int frames = static_cast<int>(seconds * 44100);
    QByteArray wav;
    QDataStream out(&wav, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(2) << quint32(44100) << quint32(176400) << quint16(4) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(0);
    for (int i = 0; i < frames; ++i) {
        const double t = i / 44100.0;
        const auto v = static_cast<qint16>(8000 * std::sin(2 * M_PI * 440 * t) + 4000 * std::sin(2 * M_PI * 660 * t));
        out << v << v;
    }
    return wav;
}

// Runs `act` once `ready` holds, looking as the event loop turns: also inside a repair's wait and inside modal dialogs.
void WhenReady(std::function<bool()> ready, std::function<void()> act)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, ready, act] {
        if (!ready())
            return;
        timer->stop();
        timer->deleteLater();
        act();
    });
    timer->start(20);
}

// Runs `act` on the next modal dialog of type T once it is open.
template <typename T> void OnNextDialog(std::function<void(T*)> act)
{
    const auto dialog = [] { return qobject_cast<T*>(QApplication::activeModalWidget()); };
    WhenReady([dialog] { return dialog() != nullptr; }, [dialog, act] { act(dialog()); });
}

}  // namespace
