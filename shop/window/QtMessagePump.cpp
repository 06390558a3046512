/*
 * Lets Qt handle all pending events once, then returns.
 */
#include "shop/window/QtMessagePump.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace tunovex {

void QtMessagePump::Pump() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace tunovex
