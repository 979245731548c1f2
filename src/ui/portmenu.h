#pragma once
// The main window's side of the Instrument's link: the check marks of COM1
// and COM2 follow the port in use, the port items follow the connection
// test, and what linkChanged() tells becomes the "status" panel, the start
// button and the boxes, in the order the Instrument tells it.

#include "control/linkstate.h"

#include <QObject>
#include <QString>

class QAbstractButton;
class QAction;

namespace na::control {
class Instrument;
}
namespace na::platform {
class BoxService;
}

namespace na::ui {

class StatusBarPresenter;

class PortMenu : public QObject {
    Q_OBJECT
public:
    struct Controls {
        QAction *com1 = nullptr;
        QAction *com2 = nullptr;
        QAction *device = nullptr;  // the device choice, enabled with the port items
        StatusBarPresenter *status = nullptr;
        QAbstractButton *start = nullptr;
    };
    PortMenu(control::Instrument &instrument, const Controls &controls, platform::BoxService &boxes,
             QObject *parent = nullptr);

    // The main window's load steps: the check mark on the port discovery
    // found (COM1 when it found none) and, with an instrument found, the
    // "status" panel and the start button.
    void showDiscovered(int discoveredPort);

    // Texts of the boxes and panels.
    static QString com1BusyText();
    static QString com2BusyText();
    static QString com1ErrorText();            // ends with a space
    static QString com2ErrorText();
    static QString testStartErrorText();       // ends with two spaces
    static QString testEndErrorText();
    static QString connectedText(int digit);   // the connection test's success box
    static QString connectedTitle();
    static QString connectedStatus(int port);  // "status" panel
    static QString notFoundText(int port);     // panel and box
    static QString notFoundTitle();

private:
    void showPort(int port);
    void setPortItemsEnabled(bool enabled);
    void onLinkChanged(const control::LinkStatus &status);
    void showError(const QString &text, const control::LinkStatus &status);

    control::Instrument &m_instrument;
    Controls m_controls;
    platform::BoxService &m_boxes;
};

}  // namespace na::ui
