/*
 * Queues each posted call on the context object's thread, and drops it silently once that object
 * is gone.
 */
#include "encode/window/QtEventPoster.h"

#include <QMetaObject>

namespace tunovex {

void QtEventPoster::Post(std::function<void()> call) {
    QObject* context = context_.data();
    if (context != nullptr) {
        QMetaObject::invokeMethod(context, std::move(call), Qt::QueuedConnection);
    }
}

}  // namespace tunovex
