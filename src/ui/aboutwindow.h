#pragma once
// The about window "关于网络分析仪": what the program does, its version and
// the maker's notice. No buttons; the close box closes it. Topmost from its
// load on.

#include <QWidget>

class QGroupBox;
class QLabel;

namespace na::platform {
class WindowOrder;
}

namespace na::ui {

class AboutWindow : public QWidget {
    Q_OBJECT
public:
    // Calls load().
    explicit AboutWindow(platform::WindowOrder &order, QWidget *parent = nullptr);

    // Makes the window topmost.
    void load();

    QGroupBox *titleFrame = nullptr;
    QLabel *titleLabel = nullptr;
    QGroupBox *detailsFrame = nullptr;
    QLabel *versionLabel = nullptr;
    QLabel *copyrightLabel = nullptr;
    QLabel *noteLabel = nullptr;

private:
    platform::WindowOrder &m_order;
};

}  // namespace na::ui
