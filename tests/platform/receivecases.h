#pragma once
// Receive-notification cases shared by the tests of the real and the fake
// serial control: what arrives (in separate arrivals), and which reads the
// handler makes and what stays waiting.

#include "platform/serialcontrol.h"

#include <QByteArray>
#include <QList>
#include <QtTest>

#include <algorithm>
#include <functional>

namespace receivecases {

// A recognisable stream: byte i is i modulo 251, so a lost, doubled or
// reordered byte shows.
inline QByteArray stream(int from, int count)
{
    QByteArray b;
    for (int i = from; i < from + count; ++i)
        b.append(char(i % 251));
    return b;
}

// Columns: threshold, inputLen, inBufferSize (0: leave the default), the sizes
// of the arrivals, whether the handler reads, the sizes of the reads, and the
// bytes left waiting. `exactArrivals`: also add the rows whose outcome
// depends on each arrival coming as one piece (true for the fake only; a real
// line may split an arrival).
inline void addRows(bool exactArrivals)
{
    QTest::addColumn<int>("threshold");
    QTest::addColumn<int>("inputLen");
    QTest::addColumn<int>("bufferSize");
    QTest::addColumn<QList<int>>("arrivals");
    QTest::addColumn<bool>("handlerReads");
    QTest::addColumn<QList<int>>("reads");
    QTest::addColumn<int>("notifications");
    QTest::addColumn<int>("left");

    QTest::newRow("19 bytes do not make a block of 20")
        << 20 << 20 << 512 << QList<int>{19} << true << QList<int>{} << 0 << 19;
    QTest::newRow("the 20th byte completes the block")
        << 20 << 20 << 512 << QList<int>{19, 1} << true << QList<int>{20} << 1 << 0;
    QTest::newRow("45 at once give two blocks and leave 5")
        << 20 << 20 << 512 << QList<int>{45} << true << QList<int>{20, 20} << 2 << 5;
    QTest::newRow("small arrivals keep their order across blocks")
        << 20 << 20 << 512 << QList<int>{7, 7, 7, 7, 7, 7} << true << QList<int>{20, 20} << 2 << 2;
    QTest::newRow("probe reads one byte per notification")
        << 1 << 1 << 0 << QList<int>{3} << true << QList<int>{1, 1, 1} << 3 << 0;
    QTest::newRow("threshold 0 turns the notification off")
        << 0 << 20 << 0 << QList<int>{40} << true << QList<int>{} << 0 << 40;
    if (exactArrivals) {
        // Bytes handed over at once beyond the buffer are an overrun. (The
        // real control leaves them in the driver instead; see its own test.)
        QTest::newRow("a full buffer drops the overflow")
            << 0 << 20 << 512 << QList<int>{600} << true << QList<int>{} << 0 << 512;
        QTest::newRow("inputLen 0 takes everything waiting")
            << 1 << 0 << 0 << QList<int>{5} << true << QList<int>{5} << 1 << 0;
        QTest::newRow("a read takes fewer when fewer wait")
            << 1 << 20 << 0 << QList<int>{5} << true << QList<int>{5} << 1 << 0;
        // One notification per arrival, not one per waiting block: a handler
        // that never reads must not be called in a loop.
        QTest::newRow("a handler that does not read is told once per arrival")
            << 20 << 20 << 512 << QList<int>{40, 1} << false << QList<int>{} << 2 << 41;
        QTest::newRow("overflow is dropped, the bytes before it stay in order")
            << 20 << 20 << 30 << QList<int>{45} << true << QList<int>{20} << 1 << 10;
    }
}

// Answers a control's notifications as the program does: a Receive is
// answered by one read(), unless told not to read.
struct Recorder {
    explicit Recorder(na::platform::SerialControl &control) : c(control)
    {
        QObject::connect(&c, &na::platform::SerialControl::comm, &context, [this] { handle(); });
    }

    void handle()
    {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        if (c.commEvent() == na::platform::CommEvent::PortLost) {
            ++lost;
        } else if (c.commEvent() == na::platform::CommEvent::Receive) {
            ++receives;
            if (reads) {
                blocks.append(c.read());
                taken += blocks.last().size();
            }
            if (inside)
                inside();
        }
        --depth;
    }

    QByteArray joined() const { return blocks.join(); }
    QList<int> sizes() const
    {
        QList<int> out;
        for (const QByteArray &b : blocks)
            out.append(int(b.size()));
        return out;
    }

    na::platform::SerialControl &c;
    QObject context;
    bool reads = true;
    std::function<void()> inside;   // runs inside the handler, after the read
    QList<QByteArray> blocks;
    qint64 taken = 0;
    int receives = 0;
    int lost = 0;
    int depth = 0;
    int maxDepth = 0;
};

}  // namespace receivecases
