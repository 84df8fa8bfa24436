// A TCP relay between the store and the test server, on a port of its own: stopping it
// is the server going away for the books that use it, and for no other test.
#pragma once

#include <winsock2.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ServerRelay {
public:
    // Relays 127.0.0.1:port of its own to the test server's port; listening at once.
    explicit ServerRelay(int serverPort);
    ~ServerRelay();
    ServerRelay(const ServerRelay&) = delete;
    ServerRelay& operator=(const ServerRelay&) = delete;

    int Port() const { return port_; }
    // No one listens and every connection is cut: a stopped server.
    void Stop();
    // Listens again on the same port: the server started again.
    void Start();
    // Cuts every connection but goes on listening: a server restarted between two calls.
    void Cut();
    // Stops forwarding, with every socket kept open and new connections taken: a server
    // that stops answering without closing anything (frozen, or a network cut).
    void Freeze();
    void Thaw();

private:
    struct Link {
        SOCKET client;
        SOCKET server;
        std::atomic<bool> cut{false};
        const std::atomic<bool>* frozen;
        std::thread pump;
    };
    void Listen();
    void AcceptLoop(SOCKET listener);
    static void Pump(Link* link);
    void CloseLinks();

    int serverPort_;
    int port_ = 0;
    SOCKET listener_ = INVALID_SOCKET;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> frozen_{false};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Link>> links_;
};

// The port in an ODBC connection string ("Port=N"), 0 when it names none.
int PortOf(const std::string& connection);
// The connection string with its port replaced.
std::string WithPort(const std::string& connection, int port);
