#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/Status.h"
#include "tools/demo-shop/DemoCatalog.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace tunovex::demo {

// The demo shop: a small web server on the loopback address that serves the catalogue
// (GET /vedovidavod/Total_Songs.php), the cart script's order pages (GET /cgi-bin2/hazel.cgi: the
// order page, and with SUBMIT_ACTION_PLACE the confirmation page with the song link block) and
// the song archives (GET /files/SONGNO.zip).
class DemoShop {
public:
    static constexpr const char* kHost = "127.0.0.1";

    explicit DemoShop(DemoCatalog catalog);
    ~DemoShop();
    DemoShop(const DemoShop&) = delete;
    DemoShop& operator=(const DemoShop&) = delete;

    // Builds the archives of the demo songs.
    Status Prepare();

    // Binds 127.0.0.1:`port` (0: any free port). Returns the port, or -1 when it cannot bind.
    int Bind(int port);
    // Serves until Stop; call after Bind.
    void Serve();
    // Returns once Serve runs on another thread; a Stop before that would be lost.
    void WaitUntilServing() const;
    void Stop();
    // Prints one line per request on standard error.
    void LogRequests();

    // The archive of a song number; false when the shop has none.
    bool ArchiveOf(const std::string& songNo, std::string& archive) const;

    // The pages, for a request whose query is `query` (raw, as in the address) and whose
    // links point at `base` ("http://host:port").
    std::string OrderPage(const std::string& query, const std::string& base) const;

private:
    void Route();
    void ServeOrder(const httplib::Request& request, httplib::Response& response) const;

    DemoCatalog catalog_;
    std::map<std::string, std::string> archives_;  // song number -> demo song archive
    std::unique_ptr<httplib::Server> server_;
    int port_ = -1;
};

}  // namespace tunovex::demo
