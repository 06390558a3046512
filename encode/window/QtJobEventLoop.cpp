/*
 * Pump handles pending window events without blocking; WaitUntil blocks for new events between
 * checks of its condition.
 */
#include "encode/window/QtJobEventLoop.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace tunovex {

void QtJobEventLoop::Pump() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtJobEventLoop::WaitUntil(const std::function<bool()>& done) {
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

}  // namespace tunovex
