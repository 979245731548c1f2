#pragma once
// A far end on a pseudo-terminal that says only what the test tells it: it
// records every byte the host writes and answers a sweep request with fixed
// bytes (none: an instrument that never speaks). For the faults the
// simulator does not make, such as a field too large to decode.

#include "platform/pseudoterminal.h"

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>

class RawInstrument : public QObject {
public:
    explicit RawInstrument(QByteArray answerToRequest = {}) : m_answer(std::move(answerToRequest))
    {
        m_notifier = new QSocketNotifier(m_pty.masterFd(), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] { onReadable(); });
    }

    bool isValid() const { return m_pty.isValid(); }
    QString devicePath() const { return m_pty.slavePath(); }
    // Everything the host wrote so far.
    const QByteArray &received() const { return m_received; }

private:
    void onReadable()
    {
        char buf[256];
        const long n = m_pty.readMaster(buf, sizeof buf);
        if (n <= 0)
            return;
        m_received.append(buf, int(n));
        // A request is 13 bytes from AA 55; answer the first one only.
        if (!m_answered && m_received.size() >= 13 && m_received.startsWith("\xAA\x55")) {
            m_answered = true;
            if (!m_answer.isEmpty())
                m_pty.writeMaster(m_answer.constData(), long(m_answer.size()));
        }
    }

    na::platform::PseudoTerminal m_pty;
    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_answer;
    QByteArray m_received;
    bool m_answered = false;
};
