#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QTest>

// The positive event before a check that something did not happen: true once everything
// posted to this thread's event loop before the call (queued calls and signals, zero-time
// single shots) has been delivered, since a marker posted now is delivered after them.
inline bool postedEventsDelivered(int timeout = 5000)
{
    bool delivered = false;
    QObject marker;
    QMetaObject::invokeMethod(
        &marker, [&delivered] { delivered = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&delivered] { return delivered; }, timeout);
}
