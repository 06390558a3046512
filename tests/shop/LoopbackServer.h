#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace httplib {
class Server;
}

namespace tunovex::test {

// An HTTP server on 127.0.0.1 with a free port, serving from its own thread. Add routes through
// server() before Start.
class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& server() { return *server_; }
    void Start();
    // Stops serving; later requests are refused.
    void Stop();

    int port() const { return port_; }
    // "http://127.0.0.1:PORT" + path
    std::string Url(std::string_view path) const;

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = -1;
};

}  // namespace tunovex::test
