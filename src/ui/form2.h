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

class Form2 : public QWidget {
    Q_OBJECT
public:
    // The load step runs here.
    explicit Form2(platform::WindowOrder &order, QWidget *parent = nullptr);

    void Form_Load();

    QGroupBox *Frame1 = nullptr;
    QLabel *Label1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;

private:
    platform::WindowOrder &m_order;
};

}  // namespace na::ui
