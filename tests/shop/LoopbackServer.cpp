#include "tests/shop/LoopbackServer.h"

#include <httplib.h>

#include <chrono>
#include <stdexcept>

namespace tunovex::test {

LoopbackServer::LoopbackServer() : server_(std::make_unique<httplib::Server>()) {}

LoopbackServer::~LoopbackServer() {
    Stop();
}

void LoopbackServer::Start() {
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        throw std::runtime_error("cannot bind a loopback port");
    }
    // The socket listens from bind on, so requests made before the thread runs just wait.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // A stop that came before the loop runs would be lost.
    while (!server_->is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void LoopbackServer::Stop() {
    if (thread_.joinable()) {
        server_->stop();
        thread_.join();
    }
}

std::string LoopbackServer::Url(std::string_view path) const {
    return std::string("http://127.0.0.1:").append(std::to_string(port_)).append(path);
}

}  // namespace tunovex::test
