#pragma once
// The connection test: probes the port that carries the check mark on the
// main window's second serial control, waits 100 ms for the answer, reports
// the result in the "status" panel and a box, and reopens the data port.

#include <QObject>
#include <QString>
#include <QTimer>

namespace na::platform {
class BoxService;
class SerialControl;
}  // namespace na::platform

namespace na::link {

class PortMenuView;

class ConnectionTest : public QObject {
    Q_OBJECT
public:
    // `dataPort` is the main window's data port, `testPort` its test port.
    ConnectionTest(PortMenuView &view, platform::SerialControl &dataPort, platform::SerialControl &testPort,
                   platform::BoxService &boxes, QObject *parent = nullptr);

    // The connection test command: closes the data port, opens the test port on the
    // checked port, empties its input, writes the probe byte and starts the 100 ms time-out.
    // Started while a test runs, the test starts afresh. A failing step
    // tells so and the next runs.
    void start();
    // Every notification of the test port: an "A" means connected.
    void onTestAnswer();
    // The 100 ms time-out: the instrument was not found.
    void onTimeOut();

    // True while a test waits for its answer.
    bool isRunning() const { return timeOutTimer.isActive(); }

    // Whether something (a port selection or a sweep) has given the data port
    // its configuration: 57600,n,8,1, blocks of 20 bytes, byte-array input.
    static bool isDataPortConfigured(const platform::SerialControl &port);

    // Texts of the boxes and panels.
    static QString startErrorText();           // ends with two spaces
    static QString timeOutErrorText();
    static QString connectedText(int digit);   // the success box
    static QString connectedTitle();
    static QString connectedStatus(int port);  // "status" panel
    static QString notFoundText(int port);     // panel and box
    static QString notFoundTitle();

    QTimer timeOutTimer;   // the test's time-out

private:
    // Opens the data port again if it is closed, configuring it first when
    // nothing has configured it yet. Throws on failure.
    void reopenDataPort();
    void showError(const QString &text);

    PortMenuView &m_view;
    platform::SerialControl &m_data;
    platform::SerialControl &m_test;
    platform::BoxService &m_boxes;
};

}  // namespace na::link
