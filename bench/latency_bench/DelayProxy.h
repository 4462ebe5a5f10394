#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vintrak::bench {

// A TCP relay on the loopback between the client library and the database server that holds
// every chunk for a fixed delay in each direction, as a distant server does, and counts what the
// client sends: each packet that opens a command (sequence number 0 once the handshake is over),
// and the round trips, a round trip being a command sent after the client was last given an
// answer. Commands sent together (a prepare and its execution, say) are one round trip; those the
// server never answers (a statement's close, long data, quit) start none.
class DelayProxy {
public:
    DelayProxy(std::string serverHost, unsigned serverPort);
    ~DelayProxy();
    DelayProxy(const DelayProxy &) = delete;
    DelayProxy &operator=(const DelayProxy &) = delete;

    unsigned port() const { return m_port; }

    void setOneWayDelay(std::chrono::milliseconds delay) { m_delayMs = int(delay.count()); }

    struct Counts {
        std::int64_t roundTrips = 0;
        std::int64_t commands = 0;
        std::int64_t connections = 0;
    };
    Counts counts() const { return { m_roundTrips, m_commands, m_connections }; }

private:
    struct Relay;

    void acceptLoop();
    void pump(int from, int to, bool fromClient, std::shared_ptr<std::atomic<bool>> answered);

    std::string m_serverHost;
    unsigned m_serverPort;
    int m_listener = -1;
    unsigned m_port = 0;
    std::atomic<int> m_delayMs { 0 };
    std::atomic<bool> m_stopping { false };
    std::atomic<std::int64_t> m_roundTrips { 0 };
    std::atomic<std::int64_t> m_commands { 0 };
    std::atomic<std::int64_t> m_connections { 0 };
    std::thread m_acceptor;
    std::mutex m_threadsMutex;
    std::vector<std::thread> m_threads;
    std::vector<int> m_sockets;
};

} // namespace vintrak::bench
