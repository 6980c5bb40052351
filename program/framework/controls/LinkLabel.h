// A label that acts as a link: a click, or Enter or Space when it has the focus, reports Clicked.
#pragma once

#include <QLabel>

namespace mendo {

class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLinkLabel(QWidget* parent = nullptr);

signals:
    void Clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_pressed = false;  // a click is a press and a release on the label
};

}  // namespace mendo
