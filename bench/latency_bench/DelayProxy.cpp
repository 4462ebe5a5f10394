/*
 * Relays loopback TCP connections to a database server, holding each chunk for the current one-way
 * delay and counting what clients send. The constructor listens on a loopback port chosen by the
 * system and starts acceptLoop, which connects each accepted client to the server and starts two
 * pump threads, one per direction, sharing an answered flag. Each pump's reader stamps received
 * chunks with a due time and queues them for its own writer thread, which sends them at that time.
 * On the client side, CommandCounter splits the stream into protocol packets and reports command
 * codes, from which pump counts commands and round trips.
 */
#include "DelayProxy.h"

#include <arpa/inet.h>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace vintrak::bench {

namespace {

    using Clock = std::chrono::steady_clock;

    // Tries each address the lookup yields, in order, until one connects; returns -1 when the
    // lookup fails or no address connects. TCP_NODELAY keeps the relay's small packets from being
    // held back to be merged with later ones.
    int connectTo(const std::string &host, unsigned port)
    {
        addrinfo hints {};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo *found = nullptr;
        if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
            return -1;
        int socket = -1;
        for (addrinfo *a = found; a && socket < 0; a = a->ai_next) {
            socket = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
            if (socket >= 0 && ::connect(socket, a->ai_addr, a->ai_addrlen) != 0) {
                ::close(socket);
                socket = -1;
            }
        }
        freeaddrinfo(found);
        if (socket >= 0) {
            const int one = 1;
            setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        }
        return socket;
    }

    bool sendAll(int socket, const char *data, size_t size)
    {
        while (size > 0) {
            // MSG_NOSIGNAL makes a send to a peer that has closed fail with an error instead of
            // raising SIGPIPE; a partial send advances the pointer and retries the rest.
            const ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            data += sent;
            size -= size_t(sent);
        }
        return true;
    }

    // Reads the client's side of the protocol packet by packet across chunk boundaries.
    class CommandCounter {
    public:
        // Calls `command(code)` for every packet that opens a command; with a trace, writes the
        // command's first bytes to the standard error.
        template <typename OnCommand> void feed(const char *data, size_t size, OnCommand command)
        {
            // Bytes alternate between a 4-byte header and the body it announces; a header may be
            // split across calls, which is why its bytes wait in m_header between chunks.
            for (size_t i = 0; i < size; ++i) {
                const auto byte = static_cast<unsigned char>(data[i]);
                if (m_bodyLeft > 0) {
                    // The first body byte of a packet with sequence 0 is the command code; the
                    // trace text starts with it and gathers up to kTraced bytes in all,
                    // unprintable ones shown as dots.
                    if (m_atBodyStart && m_sequence == 0) {
                        command(byte);
                        m_tracing = m_trace;
                        m_traced.assign(1, char(byte));
                    } else if (m_tracing && m_traced.size() < kTraced) {
                        m_traced += byte >= 32 && byte < 127 ? char(byte) : '.';
                    }
                    m_atBodyStart = false;
                    if (--m_bodyLeft == 0 && m_tracing)
                        writeTrace();
                    continue;
                }
                m_header[m_headerSize++] = byte;
                if (m_headerSize < 4)
                    continue;
                m_headerSize = 0;
                // The length is 3 bytes little-endian: header 05 00 00 00 announces 5 body bytes
                // with sequence 0. A length of 0 leaves m_bodyLeft at 0, so the next byte starts a
                // new header and that packet reports no command.
                m_bodyLeft = size_t(m_header[0]) | size_t(m_header[1]) << 8 | size_t(m_header[2]) << 16;
                m_sequence = m_header[3];
                // A continuation of a packet of 16 MB or more is no command.
                m_atBodyStart = !m_longPacket;
                // Replaced only after m_atBodyStart has read the previous packet's value, so the
                // packet following one of 0xffffff bytes is taken as its continuation.
                m_longPacket = m_bodyLeft == 0xffffff;
            }
        }

    private:
        void writeTrace()
        {
            std::fprintf(stderr, "command %02x %s\n", unsigned(static_cast<unsigned char>(m_traced[0])),
                m_traced.substr(1).c_str());
            m_tracing = false;
        }

        static constexpr size_t kTraced = 160;
        // Read once per counter, so once per direction of each connection; any value of
        // VINTRAK_LATENCY_TRACE turns tracing on.
        const bool m_trace = std::getenv("VINTRAK_LATENCY_TRACE") != nullptr;
        unsigned char m_header[4] {};
        int m_headerSize = 0;
        size_t m_bodyLeft = 0;
        unsigned m_sequence = 1;
        bool m_atBodyStart = false;
        bool m_longPacket = false;
        bool m_tracing = false;
        std::string m_traced;
    };

    // MySQL protocol command codes that the server does not answer.
    constexpr unsigned char kQuit = 0x01;
    constexpr unsigned char kStatementSendLongData = 0x18;
    constexpr unsigned char kStatementClose = 0x19;

} // namespace

DelayProxy::DelayProxy(std::string serverHost, unsigned serverPort)
    : m_serverHost(std::move(serverHost))
    , m_serverPort(serverPort)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    // The address is zeroed, so binding to port 0 on the loopback lets the system pick a free
    // port, which getsockname then reads back for m_port.
    setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(m_listener, 16) != 0
        || getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        throw std::runtime_error(std::string("the delaying proxy cannot listen: ") + std::strerror(errno));
    m_port = ntohs(address.sin_port);
    // Started last, once m_port is set and the listener is ready.
    m_acceptor = std::thread([this] { acceptLoop(); });
}

DelayProxy::~DelayProxy()
{
    // Shutting and closing the listener makes the blocked accept fail, which ends acceptLoop; the
    // acceptor is joined before m_sockets is read, so no connection is added meanwhile.
    m_stopping = true;
    ::shutdown(m_listener, SHUT_RDWR);
    ::close(m_listener);
    m_acceptor.join();
    {
        std::lock_guard lock(m_threadsMutex);
        // Shutting down every socket makes each pump's recv return, so all pumps and their writers
        // finish; descriptors are closed only after the joins, so none is closed while a thread
        // still uses it.
        for (int socket : m_sockets)
            ::shutdown(socket, SHUT_RDWR);
    }
    for (std::thread &thread : m_threads)
        thread.join();
    for (int socket : m_sockets)
        ::close(socket);
}

void DelayProxy::acceptLoop()
{
    while (!m_stopping) {
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0)
            return;
        // A client whose server connection fails is closed and dropped, and is not counted in
        // m_connections.
        const int server = connectTo(m_serverHost, m_serverPort);
        if (server < 0) {
            ::close(client);
            continue;
        }
        const int one = 1;
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        ++m_connections;
        // Guards m_sockets and m_threads, which the destructor reads.
        std::lock_guard lock(m_threadsMutex);
        m_sockets.push_back(client);
        m_sockets.push_back(server);
        // Whether the client was given an answer since its last command.
        auto answered = std::make_shared<std::atomic<bool>>(true);
        // Starting answered at true makes the first answered command on a connection count as a
        // round trip.
        m_threads.emplace_back([this, client, server, answered] { pump(client, server, true, answered); });
        m_threads.emplace_back([this, client, server, answered] { pump(server, client, false, answered); });
    }
}

// One direction: a reader stamps each chunk with the moment it may go on, a writer sends it then,
// so chunks that follow each other closely keep their spacing.
void DelayProxy::pump(int from, int to, bool fromClient, std::shared_ptr<std::atomic<bool>> answered)
{
    struct Chunk {
        Clock::time_point due;
        std::string bytes;
    };
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<Chunk> queue;
    bool ended = false;

    // The writer keeps draining after ended is set and stops only on an empty queue or a failed
    // send, so chunks received before the source closed still reach the peer; shutting down only
    // the write side then passes the close along.
    std::thread writer([&] {
        std::unique_lock lock(mutex);
        for (;;) {
            ready.wait(lock, [&] { return ended || !queue.empty(); });
            if (queue.empty())
                break;
            Chunk chunk = std::move(queue.front());
            queue.pop_front();
            // Released while sleeping and sending so the reader can keep queueing.
            lock.unlock();
            // Each chunk waits until its own due time, so chunks received 3 ms apart leave 3 ms
            // apart after the delay; a due time already past means no wait.
            std::this_thread::sleep_until(chunk.due);
            const bool sent = sendAll(to, chunk.bytes.data(), chunk.bytes.size());
            // An answer counts as given only once it has been sent to the client, after its delay,
            // since the client cannot act on it earlier.
            if (!fromClient)
                *answered = true;
            lock.lock();
            if (!sent)
                break;
        }
        ::shutdown(to, SHUT_WR);
    });

    CommandCounter counter;
    char buffer[65536];
    for (;;) {
        const ssize_t received = ::recv(from, buffer, sizeof buffer, 0);
        if (received <= 0)
            break;
        // The delay is read per chunk, so a change made by setOneWayDelay affects only chunks
        // received after it.
        const auto due = Clock::now() + std::chrono::milliseconds(m_delayMs.load());
        if (fromClient) {
            counter.feed(buffer, size_t(received), [&](unsigned char code) {
                ++m_commands;
                const bool unanswered
                    = code == kQuit || code == kStatementClose || code == kStatementSendLongData;
                // exchange(false) both tests and clears the flag, so of several commands sent
                // before the next answer only the first adds a round trip; commands the server
                // does not answer neither add one nor clear the flag.
                if (!unanswered && answered->exchange(false))
                    ++m_roundTrips;
            });
        }
        std::lock_guard lock(mutex);
        queue.push_back({ due, std::string(buffer, size_t(received)) });
        ready.notify_one();
    }
    {
        std::lock_guard lock(mutex);
        ended = true;
        ready.notify_one();
    }
    // The writer uses this frame's mutex, queue and ended flag by reference, so it must be joined
    // before they go out of scope.
    writer.join();
}

} // namespace vintrak::bench
