#pragma once

#include <QObject>
#include <QPointer>

#include "encode/EventPoster.h"

namespace tunovex {

// Posts calls into the Qt event queue of `context`'s thread; they run in order, and not at all
// once `context` is gone.
class QtEventPoster : public EventPoster {
public:
    explicit QtEventPoster(QObject* context) : context_(context) {}
    void Post(std::function<void()> call) override;

private:
    QPointer<QObject> context_;
};

}  // namespace tunovex
