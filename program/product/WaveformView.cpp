// The shared picture of the audio as a palette image, scaled to the widget, and the play position's line.
#include "WaveformView.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "Waveform.h"

namespace kestrune {

// Reads the WAV file's waveform once, at construction, and turns it into an 8-bit palette image
// with one lane per entry in the waveform's lanes, stacked at a fixed lane height. Painting
// stretches that image over the whole widget and draws a red line at the play position. When the
// file cannot be read or has no lanes, the picture stays null and nothing is painted.
TWaveformView::TWaveformView(const QString& fileName, QWidget* parent) : QWidget(parent)
{
    const std::optional<Waveform> waveform = ReadWavFileWaveform(fileName.toStdString(), kWaveformWidth);
    if (!waveform || waveform->lanes.empty())
        return;
    const std::vector<std::uint8_t> pixels = DrawWaveform(*waveform, kWaveformLaneHeight);
    const int height = static_cast<int>(kWaveformLaneHeight * waveform->lanes.size());
    m_picture = QImage(static_cast<int>(kWaveformWidth), height, QImage::Format_Indexed8);
    QList<QRgb> colours;
    for (const auto& ink : kWaveformInkColours)
        colours.push_back(qRgb(ink[0], ink[1], ink[2]));
    m_picture.setColorTable(colours);
    // The image's scan lines may be padded, while the drawn pixels are packed kWaveformWidth to a
    // row, so the copy goes row by row.
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels.data() + static_cast<std::size_t>(y) * kWaveformWidth, kWaveformWidth, m_picture.scanLine(y));
}

void TWaveformView::SetPlayPosition(double share)
{
    // NaN becomes 0, and any value is clamped to the picture's width; an unchanged share skips the
    // repaint.
    share = std::clamp(std::isnan(share) ? 0.0 : share, 0.0, 1.0);
    if (share == m_position)
        return;
    m_position = share;
    update();
}

int TWaveformView::PlayPositionX() const
{
    // For example, a share of 0.5 on a 600-pixel widget gives lround(299.5) = 300, and a share of
    // 1.0 gives 599, the last column.
    return static_cast<int>(std::lround(m_position * (width() - 1)));
}

void TWaveformView::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(rect(), m_picture);
    painter.setPen(QColor(200, 32, 32));
    painter.drawLine(PlayPositionX(), 0, PlayPositionX(), height() - 1);
}

}  // namespace kestrune
