#pragma once

#include "Settled.h"

#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>

// The positive event for a web page: its answer to a script comes after everything the page
// reported before the script was sent (loads, titles, addresses), and the work those reports
// queued is done once the posted events are delivered.
inline bool pageSettled(QWebEngineView *view, int timeout = 20000)
{
    auto answered = std::make_shared<bool>(false);
    view->page()->runJavaScript(QStringLiteral("0"),
                                [answered](const QVariant &) { *answered = true; });
    return QTest::qWaitFor([answered] { return *answered; }, timeout) && postedEventsDelivered();
}
