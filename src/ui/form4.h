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

class Form4 : public QWidget {
    Q_OBJECT
public:
    // The load step runs here.
    explicit Form4(platform::WindowOrder &order, QWidget *parent = nullptr);

    void Form_Load();

    QGroupBox *Frame1 = nullptr;
    QLabel *Label1 = nullptr;

private:
    platform::WindowOrder &m_order;
};

}  // namespace na::ui
