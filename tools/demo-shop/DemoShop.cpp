/*
 * Serves the catalogue, the order pages and the song archives over HTTP using cpp-httplib. The
 * constructor registers every route. Prepare zips each demo song's files into archives_ ahead of
 * time, while a generated song's archive is built from placeholder files on each request. Bind
 * must come before Serve, which blocks; WaitUntilServing and Stop are for a server running on
 * another thread. Order pages are built from the query string alone, so the server keeps no cart
 * state: the Place Order form sends the same products again with SUBMIT_ACTION_PLACE.
 */
#include "tools/demo-shop/DemoShop.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <utility>
#include <vector>

#include "shop/ShopAddress.h"

namespace tunovex::demo {
namespace {

// Pages and the catalogue are declared windows-1252 in the header (pages repeat it in a meta tag);
// their text is sent as its bytes, with no conversion.
constexpr const char* kPageType = "text/html; charset=windows-1252";

// Escapes the four characters that matter in element text and in double-quoted attributes. Single
// quotes pass through unchanged, so the attributes built here use double quotes.
std::string Escape(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// Returns -1 for a non-hex character, which Decode takes to mean the '%' is not an escape.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Form-style decoding: '+' becomes a space, and '%' followed by two hex digits becomes one byte;
// any other '%' is kept as it is. For example, "A%26B+C" becomes "A&B C".
std::string Decode(std::string_view text) {
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            decoded += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// The query's keys and values in the order the address gives them (the cart's order).
std::vector<std::pair<std::string, std::string>> QueryPairs(std::string_view query) {
    // The key and the value are decoded only after splitting on '&' and '=', so an encoded "%26"
    // or "%3D" cannot split an item.
    std::vector<std::pair<std::string, std::string>> pairs;
    size_t start = 0;
    // Looping while start <= size visits the empty item after a trailing '&' and then skips it. An
    // empty query gives no pairs, and an item without '=' gets an empty value. For example,
    // "a=1&&b" gives ("a","1") and ("b","").
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string_view::npos) {
            end = query.size();
        }
        const std::string_view item = query.substr(start, end - start);
        if (!item.empty()) {
            const size_t equals = item.find('=');
            pairs.emplace_back(
                Decode(item.substr(0, equals)),
                equals == std::string_view::npos ? std::string() : Decode(item.substr(equals + 1)));
        }
        start = end + 1;
    }
    return pairs;
}

// Every page opens with the same head and heading, with only the escaped title changing, and ends
// with kPageEnd.
std::string PageStart(const std::string& title) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"windows-1252\"><title>" + Escape(title) +
           "</title>\n<style>body{font-family:sans-serif;margin:2em}table{border-collapse:"
           "collapse}td,th{border:1px solid #999;padding:4px 8px}</style></head><body>\n<h1>"
           "Tunovex Demo Shop</h1>\n";
}

constexpr const char* kPageEnd = "</body></html>\n";

}  // namespace

// The routes capture this. DemoShop can be neither copied nor moved, so the captured pointer stays
// right for the server's lifetime.
DemoShop::DemoShop(DemoCatalog catalog)
    : catalog_(std::move(catalog)), server_(std::make_unique<httplib::Server>()) {
    Route();
}

DemoShop::~DemoShop() = default;

// Stops at the first song that fails to zip, keeping the archives already built. A repeated song
// number keeps the later archive.
Status DemoShop::Prepare() {
    for (const DemoSong& song : catalog_.songs()) {
        std::string archive;
        const Status built = BuildZip(song.files, archive);
        if (!built.ok()) {
            return built;
        }
        archives_[song.songNo] = std::move(archive);
    }
    return Status::Success();
}

// A prepared archive is copied out. Otherwise any number the catalogue knows gets a fresh
// placeholder archive whose members are named after the song number, such as 500001.mp3.
bool DemoShop::ArchiveOf(const std::string& songNo, std::string& archive) const {
    if (const auto found = archives_.find(songNo); found != archives_.end()) {
        archive = found->second;
        return true;
    }
    const std::optional<SongRecord> record = catalog_.Find(songNo);
    if (!record) {
        return false;
    }
    return BuildZip(PlaceholderFiles(songNo, record->title(), record->artist()), archive).ok();
}

// Reads the query once. Each PRODUCT_<number> key adds a song in address order, so duplicates are
// kept, unknown numbers are dropped and the value is ignored. BILL_ keys become billing rows with
// the prefix removed. client and SUBMIT_ACTION_PLACE are noted. The result is one of three pages:
// an empty cart, a confirmation, or an order summary with a form.
std::string DemoShop::OrderPage(const std::string& query, const std::string& base) const {
    std::vector<SongRecord> songs;
    std::vector<std::pair<std::string, std::string>> customer;
    std::string client;
    bool place = false;
    for (const auto& [key, value] : QueryPairs(query)) {
        if (key.starts_with("PRODUCT_")) {
            // substr(8) removes "PRODUCT_"; the key is already decoded at this point.
            if (const auto record = catalog_.Find(key.substr(8)); record) {
                songs.push_back(*record);
            }
        } else if (key == "client") {
            client = value;
        } else if (key == "SUBMIT_ACTION_PLACE") {
            place = true;
        } else if (key.starts_with("BILL_")) {
            customer.emplace_back(key.substr(5), value);
        }
    }
    if (songs.empty()) {
        return PageStart("Empty cart") + "<p>Your cart holds no song of this shop.</p>\n" +
               kPageEnd;
    }
    if (place) {
        std::string page = PageStart("Thank you") +
                           "<h2>Thank you for your order</h2>\n<p>Your songs are ready. Tunovex "
                           "downloads them into your song folder now.</p>\n<ul>\n";
        for (const SongRecord& song : songs) {
            // Links are absolute, built from base, so they lead back to this shop's /files route
            // at the address the client used.
            const std::string link = base + "/files/" + song.songNo() + ".zip";
            page += "<li>\n<!-- QDX MANAGER SONG LINK START -->\n<a href=\"" + Escape(link) +
                    "\">" + Escape(song.title()) + "</a>\n<!-- QDX MANAGER SONG LINK END -->\n" +
                    Escape(song.artist()) + "</li>\n";
        }
        return page + "</ul>\n" + kPageEnd;
    }
    std::string page = PageStart("Your order") +
                       "<h2>Your order</h2>\n<table>\n"
                       "<tr><th>Song No</th><th>Title</th><th>In the Style of</th><th>Format</th>"
                       "<th>Price</th></tr>\n";
    // Prices are summed with atof, so a price that does not parse adds 0. The total is printed to
    // two places; for example, 0.99 plus 1.49 shows "2.48".
    double total = 0;
    for (const SongRecord& song : songs) {
        page += "<tr><td>" + Escape(song.songNo()) + "</td><td>" + Escape(song.title()) +
                "</td><td>" + Escape(song.artist()) + "</td><td>" +
                Escape(song.field(SongField::Format)) + "</td><td>" +
                Escape(song.field(SongField::Price)) + "</td></tr>\n";
        total += std::atof(song.field(SongField::Price).c_str());
    }
    char totalText[32];
    std::snprintf(totalText, sizeof totalText, "%.2f", total);
    page += std::string("</table>\n<p>Total: ") + totalText + "</p>\n<h3>Billing</h3>\n<table>\n";
    for (const auto& [key, value] : customer) {
        page += "<tr><td>" + Escape(key) + "</td><td>" + Escape(value) + "</td></tr>\n";
    }
    // The form resends client, every product and SUBMIT_ACTION_PLACE by GET to the cart script, so
    // submitting it renders the confirmation. The billing fields are not resent.
    page += "</table>\n<form method=\"get\" action=\"" + std::string(kCartScriptPath) +
            "\">\n<input type=\"hidden\" name=\"client\" value=\"" + Escape(client) + "\">\n";
    for (const SongRecord& song : songs) {
        page +=
            "<input type=\"hidden\" name=\"PRODUCT_" + Escape(song.songNo()) + "\" value=\"1\">\n";
    }
    page +=
        "<input type=\"hidden\" name=\"SUBMIT_ACTION_PLACE\" value=\"1\">\n"
        "<p><input type=\"submit\" value=\"Place Order\"></p>\n</form>\n";
    return page + kPageEnd;
}

// The query is cut from the raw target rather than taken from httplib's parsed parameters. This
// lets OrderPage see keys in their order, with duplicates, still encoded.
void DemoShop::ServeOrder(const httplib::Request& request, httplib::Response& response) const {
    const size_t question = request.target.find('?');
    const std::string query =
        question == std::string::npos ? std::string() : request.target.substr(question + 1);
    // The Host header makes the links match the address the client used. Without it, the bound
    // host and port_ are used.
    std::string host = request.get_header_value("Host");
    if (host.empty()) {
        host = std::string(kHost) + ":" + std::to_string(port_);
    }
    response.set_content(OrderPage(query, "http://" + host), kPageType);
}

void DemoShop::Route() {
    server_->Get("/", [this](const httplib::Request&, httplib::Response& response) {
        std::string page = PageStart("Welcome") +
                           "<p>Search the catalogue from Tunovex's Search Songs window.</p>\n"
                           "<ul>\n";
        for (const DemoSong& song : catalog_.songs()) {
            page += "<li>" + Escape(song.songNo) + " " + Escape(song.title) + " (" +
                    Escape(song.artist) + ")</li>\n";
        }
        response.set_content(page + "</ul>\n" + kPageEnd, kPageType);
    });
    // The whole catalogue is one fixed body, built at construction and identical for every
    // request.
    server_->Get(kCatalogPath, [this](const httplib::Request&, httplib::Response& response) {
        response.set_content(catalog_.text(), kPageType);
    });
    server_->Get(kCartScriptPath,
                 [this](const httplib::Request& request, httplib::Response& response) {
                     ServeOrder(request, response);
                 });
    // matches[1] is the song number between "/files/" and ".zip"; it cannot contain '/'.
    server_->Get(R"(/files/([^/]+)\.zip)",
                 [this](const httplib::Request& request, httplib::Response& response) {
                     std::string archive;
                     if (!ArchiveOf(request.matches[1], archive)) {
                         response.status = 404;
                         response.set_content("No such archive.\n", "text/plain");
                         return;
                     }
                     response.set_content(std::move(archive), "application/zip");
                 });
}

void DemoShop::LogRequests() {
    // Runs after each handled request and prints the final status, including the 404s from the
    // archive route.
    server_->set_logger([](const httplib::Request& request, const httplib::Response& response) {
        std::fprintf(stderr, "demo-shop: %s %s -> %d\n", request.method.c_str(),
                     request.path.c_str(), response.status);
    });
}

// For port 0, bind_to_any_port returns the chosen port, or -1 on failure. A fixed port is returned
// as given when the bind succeeds. port_ is kept for the Host fallback in ServeOrder.
int DemoShop::Bind(int port) {
    if (port == 0) {
        port_ = server_->bind_to_any_port(kHost);
    } else {
        port_ = server_->bind_to_port(kHost, port) ? port : -1;
    }
    return port_;
}

void DemoShop::Serve() {
    // Blocks until Stop is called; its result is ignored.
    server_->listen_after_bind();
}

void DemoShop::WaitUntilServing() const {
    // Polls once a millisecond, and never returns if Serve is never started.
    while (!server_->is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void DemoShop::Stop() {
    server_->stop();
}

}  // namespace tunovex::demo
