#pragma once
// A raw pseudo-terminal pair (POSIX): the far end holds the master, the
// host opens the slave device like a serial port. Raw on both ends, so every
// byte (0x00, 0x0D, 0x11 ...) passes unaltered.

#include <QString>

namespace na::platform {

class PseudoTerminal {
public:
    // Opens a new pair; isValid() tells whether it worked.
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    bool isValid() const { return m_master >= 0; }
    int masterFd() const { return m_master; }
    // The device a host opens, such as /dev/pts/7.
    QString slavePath() const { return m_slavePath; }

    // Non-blocking write and read on the master; -1 with errno on failure.
    long writeMaster(const void *data, long size);
    long readMaster(void *data, long size);

    // Closes the master (and our own hold on the slave): the host sees the
    // line vanish, as when a USB adapter is unplugged.
    void hangUp();

private:
    int m_master = -1;
    int m_slaveHold = -1;  // keeps the line up while the host has it closed
    QString m_slavePath;
};

}  // namespace na::platform
