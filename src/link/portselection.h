#pragma once
// Choosing the serial port from the menu: the check mark moves to the chosen
// item and the data port reopens on that port at once. A port that start-up
// discovery found busy is refused and the other port is chosen instead.

#include "control/linkstate.h"
#include "platform/serialsteps.h"

#include <QObject>
#include <QString>

namespace na::platform {
class BoxService;
class SerialControl;
}  // namespace na::platform

namespace na::link {

class PortMenuView;

class PortSelection : public QObject {
    Q_OBJECT
public:
    // `dataPort` is the main window's data port; `link` is read for BusyPorts only.
    PortSelection(PortMenuView &view, platform::SerialControl &dataPort, const control::LinkState &link,
                  platform::BoxService &boxes, QObject *parent = nullptr);

    // The COM1 item: checks it and reopens the data port on COM1 (COM2 when
    // COM1 was busy at start-up). A failing step tells so and the next runs.
    void selectCom1();
    // The COM2 item: checks it and reopens the data port on COM2 (COM1 when
    // COM2 was busy at start-up). The first failing step tells so and ends it.
    void selectCom2();

    // Texts of the boxes.
    static QString com1BusyText();
    static QString com2BusyText();
    static QString com1ErrorText();   // ends with a space
    static QString com2ErrorText();

private:
    // Closes the data port, gives it the data port's profile on `number` and opens it.
    platform::SerialSteps reopenSteps(int number);
    void refuse(const QString &text);
    void showError(const QString &text);

    PortMenuView &m_view;
    platform::SerialControl &m_port;
    const control::LinkState &m_link;
    platform::BoxService &m_boxes;
};

}  // namespace na::link
