#pragma once
// The support window "技术支持": where to send questions. No buttons; the
// close box closes it. Topmost from its load on.

#include <QWidget>

class QGroupBox;
class QLabel;

namespace na::platform {
class WindowOrder;
}

namespace na::ui {

class SupportWindow : public QWidget {
    Q_OBJECT
public:
    // Calls load().
    explicit SupportWindow(platform::WindowOrder &order, QWidget *parent = nullptr);

    // Makes the window topmost.
    void load();

    QGroupBox *contactFrame = nullptr;
    QLabel *contactLabel = nullptr;

private:
    platform::WindowOrder &m_order;
};

}  // namespace na::ui
