/*
 * Opens a pseudo-terminal pair, makes it raw and holds both ends until hangUp() or destruction.
 * The constructor works on a local descriptor and sets m_master last, so after a failure m_master
 * is still -1, which isValid(), readMaster() and writeMaster() take as no line.
 */
#include "pseudoterminal.h"

#ifndef _WIN32
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#endif

namespace na::platform {

#ifndef _WIN32

// A program the host starts must not hold the line open: a master still
// open in a child would keep the line up after hangUp().
static void closeOnExec(int fd)
{
    const int flags = fcntl(fd, F_GETFD);
    if (flags >= 0)
        fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
}

static void makeRaw(int fd)
{
    termios t{};
    if (tcgetattr(fd, &t) != 0)
        return;
    cfmakeraw(&t);
    // CLOCAL ignores modem lines, which a pseudo-terminal lacks, and CREAD enables receiving. VMIN
    // 1 with VTIME 0 lets a read return from the first byte on, with no timer.
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &t);
}

PseudoTerminal::PseudoTerminal()
{
    int fd = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return;
    closeOnExec(fd);
    // Both calls must succeed before the slave can be opened below.
    if (grantpt(fd) != 0 || unlockpt(fd) != 0) {
        ::close(fd);
        return;
    }
    char name[128];
    if (ptsname_r(fd, name, sizeof name) != 0) {
        ::close(fd);
        return;
    }
    m_slavePath = QString::fromLocal8Bit(name);
    m_slaveHold = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_slaveHold >= 0)
        makeRaw(m_slaveHold);
    // On Linux this reaches the slave's settings through the master, so the line is raw even if
    // the hold could not be opened.
    makeRaw(fd);
    m_master = fd;
}

PseudoTerminal::~PseudoTerminal()
{
    hangUp();
}

long PseudoTerminal::writeMaster(const void *data, long size)
{
    if (m_master < 0)
        return -1;
    return ::write(m_master, data, size_t(size));
}

long PseudoTerminal::readMaster(void *data, long size)
{
    if (m_master < 0)
        return -1;
    return ::read(m_master, data, size_t(size));
}

void PseudoTerminal::hangUp()
{
    if (m_slaveHold >= 0) {
        ::close(m_slaveHold);
        // Reset so that the destructor, after an explicit hangUp(), does not close a number the
        // system may have given to another file.
        m_slaveHold = -1;
    }
    if (m_master >= 0) {
        ::close(m_master);
        m_master = -1;
    }
}

#else

PseudoTerminal::PseudoTerminal() {}
PseudoTerminal::~PseudoTerminal() {}
long PseudoTerminal::writeMaster(const void *, long) { return -1; }
long PseudoTerminal::readMaster(void *, long) { return -1; }
void PseudoTerminal::hangUp() {}

#endif

}  // namespace na::platform
