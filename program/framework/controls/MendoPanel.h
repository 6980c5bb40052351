// A panel that can be transparent, so a header band shows the window's skin behind its picture and title.
#pragma once

#include <QFrame>

namespace mendo {

class TMendoPanel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
public:
    explicit TMendoPanel(QWidget* parent = nullptr);

    bool Transparent() const { return FTransparent; }
    // Repaints the panel and its children at once.
    virtual void SetTransparent(bool transparent);

    void SetCaption(const QString& caption);
    QString Caption() const { return m_caption; }
    void SetAlignment(Qt::Alignment alignment);

protected:
    // Frames (the bevels of QFrame), then the panel's colour unless transparent, then the caption centred vertically.
    void paintEvent(QPaintEvent* event) override;

private:
    bool FTransparent = false;
    QString m_caption;
    Qt::Alignment m_alignment = Qt::AlignHCenter;
};

}  // namespace mendo
