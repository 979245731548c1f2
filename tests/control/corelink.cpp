// Made of the control library alone, so that its link and its ldd show what
// the Instrument needs: QtCore and QtSerialPort, no widget.

#include "control/instrument.h"
#include "platform/serialcontrol.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    na::control::Instrument instrument(na::control::Instrument::portsFor(QStringLiteral("/nonexistent/ttyNA1"), {}, nullptr));
    instrument.usePort(2);
    return instrument.portInUse() == 2 && !instrument.dataPort().isOpen() ? 0 : 1;
}
