// The result dialog's picture of the repaired audio, with the play position on it.
#pragma once

#include <QImage>
#include <QWidget>

namespace kestrune {

class TWaveformView : public QWidget {
    Q_OBJECT
public:
    // Reads the picture of the file the engine wrote (a few MiB of it); empty for audio it cannot draw.
    explicit TWaveformView(const QString& fileName, QWidget* parent = nullptr);

    // The picture as drawn for the file, one lane per channel; null when there is none.
    const QImage& Picture() const { return m_picture; }
    // The play position as a share of the length, 0 to 1.
    void SetPlayPosition(double share);
    double PlayPosition() const { return m_position; }
    // The x of the play position's line in the widget.
    int PlayPositionX() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
    double m_position = 0;
};

}  // namespace kestrune
