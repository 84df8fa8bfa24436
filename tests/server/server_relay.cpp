// The relay's listener and its two pumps per connection.
#include "server_relay.h"

#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>

namespace {

// Whether a socket has something to read within a tenth of a second; every wait is
// short, so that a cut or a stop is seen soon (closing a socket does not wake a blocked
// call under Wine).
bool Readable(SOCKET socket)
{
    fd_set set;
    FD_ZERO(&set);
    FD_SET(socket, &set);
    timeval wait = {0, 100000};
    return select(0, &set, nullptr, nullptr, &wait) > 0;
}

// Passes on one read's worth of bytes. send may take only part of them, so it is repeated until
// all are gone. False means that a side has closed or failed, and the pump then ends the
// connection.
bool Forward(SOCKET from, SOCKET to)
{
    char buffer[16384];
    int got = recv(from, buffer, sizeof buffer, 0);
    if (got <= 0)
        return false;
    for (int sent = 0; sent < got;) {
        int n = send(to, buffer + sent, got - sent, 0);
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

sockaddr_in Loopback(int port)
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Searches a lower-case copy of the same length, so the position also fits the original. A match
// counts only at the start or right after a semicolon: in "Support=1" the text "port=" follows a
// "p" and is passed over.
size_t FindPort(const std::string& connection)
{
    std::string lower = connection;
    for (char& c : lower)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    size_t at = lower.find("port=");
    while (at != std::string::npos && at > 0 && lower[at - 1] != ';')
        at = lower.find("port=", at + 1);
    return at;
}

}  // namespace

ServerRelay::ServerRelay(int serverPort) : serverPort_(serverPort)
{
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    Listen();
}

ServerRelay::~ServerRelay()
{
    Stop();
    WSACleanup();
}

// With port_ at 0 the system picks a free port, and getsockname reads it back into port_. A later
// Listen then binds the same port again, so link files that name it stay valid after a stop.
void ServerRelay::Listen()
{
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    BOOL reuse = TRUE;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&reuse), sizeof reuse);
    sockaddr_in address = Loopback(port_);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 16) != 0) {
        ADD_FAILURE() << "the relay cannot listen on port " << port_ << ": " << WSAGetLastError();
        closesocket(listener);
        return;
    }
    int length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    listener_ = listener;
    acceptor_ = std::thread([this, listener] { AcceptLoop(listener); });
}

// One thread serves both directions. It only shuts the sockets down; CloseLinks closes them after
// joining it, so a handle is never closed while the pump still uses it.
void ServerRelay::Pump(Link* link)
{
    while (!link->cut) {
        if (*link->frozen) {
            // What arrives meanwhile stays in the sockets, acknowledged and never answered.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        fd_set set;
        FD_ZERO(&set);
        FD_SET(link->client, &set);
        FD_SET(link->server, &set);
        timeval wait = {0, 100000};
        // A quiet tenth of a second lands here too, which brings the loop back to the cut and
        // frozen flags.
        if (select(0, &set, nullptr, nullptr, &wait) <= 0)
            continue;
        if (FD_ISSET(link->client, &set) && !Forward(link->client, link->server))
            break;
        if (FD_ISSET(link->server, &set) && !Forward(link->server, link->client))
            break;
    }
    // Either side gone ends the connection as a whole.
    shutdown(link->client, SD_BOTH);
    shutdown(link->server, SD_BOTH);
}

// Each client gets its own connection to the server. If the server refuses, the client is closed
// and the relay goes on listening.
void ServerRelay::AcceptLoop(SOCKET listener)
{
    while (!stopping_) {
        if (!Readable(listener))
            continue;
        SOCKET client = accept(listener, nullptr, nullptr);
        if (client == INVALID_SOCKET)
            return;
        SOCKET server = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address = Loopback(serverPort_);
        if (connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            closesocket(server);
            closesocket(client);
            continue;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        auto link = std::make_unique<Link>();
        link->client = client;
        link->server = server;
        // Every link points at the relay's one flag, so Freeze and Thaw act on all connections at
        // once, later ones included.
        link->frozen = &frozen_;
        // The pump keeps the raw pointer. Moving the unique_ptr into the vector does not move the
        // Link itself, so the pointer stays valid.
        link->pump = std::thread(Pump, link.get());
        links_.push_back(std::move(link));
    }
}

// The links are taken out under the lock but joined outside it, so the accept thread can add a new
// one meanwhile without waiting for the pumps.
void ServerRelay::CloseLinks()
{
    std::vector<std::unique_ptr<Link>> links;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        links.swap(links_);
    }
    for (auto& link : links) {
        link->cut = true;
        link->pump.join();
        closesocket(link->client);
        closesocket(link->server);
    }
}

// The acceptor is joined before the links are closed; otherwise it could add a connection that
// outlives the stop. stopping_ goes back to false so that the next Start gets a running loop. A
// second Stop finds no listener and only closes links.
void ServerRelay::Stop()
{
    if (listener_ != INVALID_SOCKET) {
        stopping_ = true;
        acceptor_.join();
        closesocket(listener_);
        listener_ = INVALID_SOCKET;
        stopping_ = false;
    }
    CloseLinks();
}

void ServerRelay::Start()
{
    if (listener_ == INVALID_SOCKET)
        Listen();
}

// The listener stays open, so a client that lost its connection can connect again at once.
void ServerRelay::Cut()
{
    CloseLinks();
}

void ServerRelay::Freeze()
{
    frozen_ = true;
}

// Bytes that waited in the sockets during the freeze are now forwarded, unless their link was cut.
void ServerRelay::Thaw()
{
    frozen_ = false;
}

// Skips the five characters of "port="; atoi stops at the next semicolon. Without a port the
// result is 0.
int PortOf(const std::string& connection)
{
    size_t at = FindPort(connection);
    return at == std::string::npos ? 0 : atoi(connection.c_str() + at + 5);
}

// Replaces the number and keeps the rest: "Server=a;Port=5432;Uid=u" with 6000 becomes
// "Server=a;Port=6000;Uid=u". Without a port, one is added at the end.
std::string WithPort(const std::string& connection, int port)
{
    size_t at = FindPort(connection);
    if (at == std::string::npos)
        return connection + ";Port=" + std::to_string(port);
    size_t end = connection.find(';', at);
    return connection.substr(0, at) + "Port=" + std::to_string(port) +
           (end == std::string::npos ? "" : connection.substr(end));
}
