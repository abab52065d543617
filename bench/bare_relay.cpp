// bare_relay: the floor a room server is measured against. A plain ENet relay on its own
// thread forwards every sample to the other clients of its group, with no rooms, no checks
// and no framing; R×N plain ENet clients on the main thread stream fixed-size samples at a
// fixed rate. Prints the JSON line netload prints, plus the relay thread's CPU seconds.
// With --batch-ms the relay batches like the room server: each receiver's samples gather
// ([u16 length][payload] each) and go out as one datagram every batch interval, waiting in
// the host until then — the fair floor for a batching server.
#include <enet/enet.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "apps/netload/LoadReport.h"

namespace {

using Clock = std::chrono::steady_clock;
// Send times and arrival times are both measured from this one point on a steady clock, so their
// difference is a true delay whichever thread reads it.
const Clock::time_point kStart = Clock::now();
double Now() { return std::chrono::duration<double>(Clock::now() - kStart).count(); }

constexpr enet_uint8 kStreamChannel = 1;  // unreliable sequenced, as the room service uses

// RUSAGE_THREAD covers the calling thread alone, so the relay thread has to call this itself; from
// the main thread it would report the clients' cost.
double ThreadCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// ENet's byte counters are 32-bit: fold them into 64 bits before they can wrap.
uint64_t TakeSentBytes(ENetHost* host) {
    // Reading also resets the counter, so each call yields just the bytes sent since the previous
    // one and the caller adds them up.
    const uint64_t n = host->totalSentData;
    host->totalSentData = 0;
    return n;
}

struct RelayResult {
    double cpuSeconds = 0;    // relay thread, while streaming
    uint64_t udpBytesOut = 0;  // UDP payload the relay sent while streaming, ENet headers included
    uint64_t payloadBytesOut = 0;
};

// Start binds the host and launches the thread, BeginMeasuring opens the counted period, Stop ends
// it and hands over the totals. Once the thread runs, the host, groups, batches and result belong
// to it; the main thread reaches it through the two atomic flags until the join.
class Relay {
public:
    Relay(double batchSeconds, double minTickSeconds, int cpu)
        : batchSeconds_(batchSeconds), minTickSeconds_(minTickSeconds), cpu_(cpu) {}
    bool Start() {
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        // Port 0 lets the system pick a free port; the real number is read back from the socket
        // below, before the thread starts, so port() needs no lock.
        address.port = 0;
        host_ = enet_host_create(&address, 4000, 2, 0, 0);
        if (!host_) return false;
        ENetAddress bound{};
        enet_socket_get_address(host_->socket, &bound);
        port_ = bound.port;
        thread_ = std::thread([this] {
            if (cpu_ >= 0) {
                cpu_set_t set;
                CPU_ZERO(&set);
                CPU_SET(cpu_, &set);
                pthread_setaffinity_np(pthread_self(), sizeof set, &set);
            }
            Run();
        });
        return true;
    }
    uint16_t port() const { return port_; }
    void BeginMeasuring() { measuring_ = true; }
    // The order matters: the loop uses the host until it sees the flag, so the host may be
    // destroyed only after the join. The join also makes result_ readable here without a lock.
    RelayResult Stop() {
        stop_ = true;
        thread_.join();
        enet_host_destroy(host_);
        return result_;
    }

private:
    void Run() {
        bool wasMeasuring = false;
        double cpuAtStart = 0;
        double nextBatch = Now() + batchSeconds_;
        while (!stop_) {
            // The main thread only raises a flag; the baselines are taken here because the CPU
            // reading is per thread. Taking the sent bytes and dropping the value keeps connection
            // traffic out of the total.
            if (measuring_ && !wasMeasuring) {
                wasMeasuring = true;
                cpuAtStart = ThreadCpuSeconds();
                TakeSentBytes(host_);
            }
            ENetEvent event;
            int got = 0;
            if (batchSeconds_ > 0) {
                // Wait in the host until the batch is due (data wakes it early), take what
                // came, and send the batches when due.
                const double wait = std::max(0.0, nextBatch - Now());
                // ENet waits in whole milliseconds. Rounding up turns 0.3 ms left into 1 rather
                // than 0, which would spin until the batch is due; the price is a batch up to
                // about a millisecond late.
                got = enet_host_service(host_, &event, static_cast<enet_uint32>(std::ceil(wait * 1000)));
            } else {
                // Wait up to a millisecond, then take everything that is there, then send.
                got = enet_host_service(host_, &event, 1);
            }
            // The service call does the socket work and yields one event; the check call hands out
            // those already queued without touching the socket. A negative result, an error, skips
            // the loop.
            while (got > 0) {
                Handle(event);
                got = enet_host_check_events(host_, &event);
            }
            const bool due = batchSeconds_ > 0 && Now() >= nextBatch;
            if (due) {
                nextBatch += batchSeconds_;
                // Adding the interval keeps a steady beat, and a late thread starts afresh instead
                // of sending a burst of overdue batches. With 5 ms batches due at 100, waking at
                // 103 gives 105 next, but waking at 112 gives 117.
                if (nextBatch < Now()) nextBatch = Now() + batchSeconds_;
                SendBatches();
            }
            // enet_peer_send only queues, so this puts the packets on the wire; the byte counter
            // is read after it to include them.
            enet_host_flush(host_);
            if (wasMeasuring) result_.udpBytesOut += TakeSentBytes(host_);
            if (batchSeconds_ > 0 && !due && minTickSeconds_ > 0) {
                // Woken early by data: as the room server does, take a short rest before
                // the next look, so a stream of samples does not wake it for each one.
                const double rest = std::min(minTickSeconds_, nextBatch - Now());
                // Capping the rest at the time left keeps it from delaying a batch: with a 2 ms
                // rest and 0.8 ms to go, it sleeps 0.8 ms.
                if (rest > 0) std::this_thread::sleep_for(std::chrono::duration<double>(rest));
            }
        }
        result_.cpuSeconds = ThreadCpuSeconds() - cpuAtStart;
    }

    // Sends what each receiver has gathered. ENet copies the bytes into the packet, so the buffer
    // can be cleared at once, and its map entry stays for the next round.
    void SendBatches() {
        for (auto& [peer, batch] : batches_) {
            if (batch.empty()) continue;
            enet_peer_send(peer, kStreamChannel, enet_packet_create(batch.data(), batch.size(), 0));
            if (measuring_) result_.payloadBytesOut += batch.size();
            batch.clear();
        }
    }

    void Handle(const ENetEvent& event) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                groups_[event.data].push_back(event.peer);
                // The group number itself is kept in the pointer field, so there is nothing to
                // free; the receive case casts it back.
                event.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(event.data));
                break;
            case ENET_EVENT_TYPE_RECEIVE: {
                const auto group = static_cast<enet_uint32>(reinterpret_cast<uintptr_t>(event.peer->data));
                if (batchSeconds_ > 0) {
                    const size_t n = event.packet->dataLength;
                    for (ENetPeer* peer : groups_[group]) {
                        if (peer == event.peer) continue;
                        auto& batch = batches_[peer];
                        // Sends the gathered samples early when the next one and its 2-byte length
                        // would pass 1200 bytes. Samples of 10 bytes take 12 each, so 100 fit
                        // exactly and the 101st goes into a new batch.
                        if (batch.size() + n + 2 > 1200) {
                            enet_peer_send(peer, kStreamChannel, enet_packet_create(batch.data(), batch.size(), 0));
                            if (measuring_) result_.payloadBytesOut += batch.size();
                            batch.clear();
                        }
                        // Length goes low byte first, as ServiceClients reads it: 300 becomes 44,
                        // then 1.
                        batch.push_back(static_cast<uint8_t>(n & 0xFF));
                        batch.push_back(static_cast<uint8_t>(n >> 8));
                        batch.insert(batch.end(), event.packet->data, event.packet->data + n);
                    }
                    enet_packet_destroy(event.packet);
                    break;
                }
                // One packet for the whole group: ENet counts its references.
                ENetPacket* copy = enet_packet_create(event.packet->data, event.packet->dataLength, 0);
                bool sent = false;
                for (ENetPeer* peer : groups_[group]) {
                    if (peer == event.peer) continue;
                    enet_peer_send(peer, kStreamChannel, copy);
                    sent = true;
                    if (measuring_) result_.payloadBytesOut += copy->dataLength;
                }
                // ENet frees a packet once the last peer it was queued for is done with it. A
                // sender alone in its group queues it for nobody, so it must be freed here.
                if (!sent) enet_packet_destroy(copy);
                enet_packet_destroy(event.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                // ENet reuses peer slots, so a pointer left behind in a group or in the batches
                // could later send to a different client.
                for (auto& [g, peers] : groups_) std::erase(peers, event.peer);
                batches_.erase(event.peer);
                break;
            }
            case ENET_EVENT_TYPE_NONE: break;
        }
    }

    ENetHost* host_ = nullptr;
    uint16_t port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> measuring_{false};
    // Groups are keyed by the number each client passes when connecting, batches by the peer that
    // will receive them.
    std::map<enet_uint32, std::vector<ENetPeer*>> groups_;
    std::map<ENetPeer*, std::vector<uint8_t>> batches_;
    double batchSeconds_;
    double minTickSeconds_;
    int cpu_;
    RelayResult result_;
};

// Each client has an ENet host, and so a UDP socket, of its own; the main thread drives them all.
struct Client {
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    bool connected = false;
    uint64_t sent = 0;
    uint64_t received = 0;
    std::vector<double> latenciesMs;
};

// Tells ServiceClients whether a packet is one bare sample or a run of length-prefixed ones; set
// in main before any client exists.
bool g_batched = false;

// A sample starts with its send time as a raw double, which works because sender and receiver
// share one process and clock. Anything shorter than 8 bytes is not counted.
void CountSample(Client& c, const uint8_t* data, size_t size) {
    if (size < sizeof(double)) return;
    double sentAt = 0;
    std::memcpy(&sentAt, data, sizeof sentAt);
    ++c.received;
    c.latenciesMs.push_back((Now() - sentAt) * 1000.0);
}

// Drains every client without waiting. With counting off, packets are still taken and freed but
// leave no trace in the figures.
void ServiceClients(std::vector<Client>& clients, bool counting) {
    for (Client& c : clients) {
        ENetEvent event;
        while (enet_host_service(c.host, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) c.connected = true;
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                const uint8_t* d = event.packet->data;
                const size_t n = event.packet->dataLength;
                if (counting && !g_batched) CountSample(c, d, n);
                // Walks the length-prefixed samples and stops at one that would run past the
                // packet's end. Two 10-byte samples make 24 bytes, read at offsets 0 and 12.
                for (size_t at = 0; counting && g_batched && at + 2 <= n;) {
                    const size_t len = d[at] | (size_t{d[at + 1]} << 8);
                    if (at + 2 + len > n) break;
                    CountSample(c, d + at + 2, len);
                    at += 2 + len;
                }
                enet_packet_destroy(event.packet);
            }
        }
    }
}

void PumpFor(std::vector<Client>& clients, double seconds, bool counting) {
    const double until = Now() + seconds;
    while (Now() < until) {
        ServiceClients(clients, counting);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

}  // namespace

int main(int argc, char** argv) {
    int rooms = 25;
    int perRoom = 8;
    double rateHz = 20;
    double seconds = 10;
    size_t payloadBytes = 10;
    double batchMs = 0;
    std::string sendTimes = "random";
    int relayCpu = -1;
    double minTickMs = 2;
    CLI::App app{"Bare ENet relay baseline for the room service"};
    app.add_option("--batch-ms", batchMs, "0: forward each sample at once; else batch per receiver this long");
    app.add_option("--send-times", sendTimes, "random phase per client, or spread by client index")
        ->check(CLI::IsMember({"random", "spread"}));
    app.add_option("--relay-cpu", relayCpu, "pin the relay thread to this CPU (-1: no pinning)");
    app.add_option("--min-tick-ms", minTickMs, "batching: rest this long after an early wake (0: none)");
    app.add_option("--rooms", rooms, "groups of clients")->check(CLI::Range(1, 400));
    app.add_option("--per-room", perRoom, "clients in each group")->check(CLI::Range(2, 255));
    app.add_option("--rate", rateHz, "samples per second each client sends")->check(CLI::Range(0.1, 1000.0));
    app.add_option("--seconds", seconds, "how long to stream")->check(CLI::Range(0.1, 3600.0));
    app.add_option("--payload", payloadBytes, "bytes per sample (at least 8: the send time)")
        ->check(CLI::Range(8, 4096));
    CLI11_PARSE(app, argc, argv);

    if (enet_initialize() != 0) {
        std::fprintf(stderr, "bare_relay: enet_initialize failed\n");
        return 1;
    }
    g_batched = batchMs > 0;
    Relay relay(batchMs / 1000.0, minTickMs / 1000.0, relayCpu);
    if (!relay.Start()) {
        std::fprintf(stderr, "bare_relay: cannot bind the relay\n");
        return 1;
    }

    const int total = rooms * perRoom;
    std::vector<Client> clients(static_cast<size_t>(total));
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = relay.port();
    for (int i = 0; i < total; ++i) {
        Client& c = clients[static_cast<size_t>(i)];
        c.host = enet_host_create(nullptr, 1, 2, 0, 0);
        // The connect number is the group: with 8 per room, clients 0 to 7 join group 0 and 8 to
        // 15 group 1.
        c.peer = c.host ? enet_host_connect(c.host, &address, 2, static_cast<enet_uint32>(i / perRoom)) : nullptr;
        if (!c.peer) {
            std::fprintf(stderr, "bare_relay: client %d cannot start\n", i);
            return 1;
        }
    }
    const double connectUntil = Now() + 20;
    auto allConnected = [&] {
        for (const Client& c : clients)
            if (!c.connected) return false;
        return true;
    };
    while (!allConnected() && Now() < connectUntil) {
        ServiceClients(clients, false);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (!allConnected()) {
        std::fprintf(stderr, "bare_relay: clients did not connect\n");
        return 1;
    }
    // Half a second of uncounted servicing lets the connection traffic settle before measuring
    // begins.
    PumpFor(clients, 0.5, false);

    relay.BeginMeasuring();
    const double interval = 1.0 / rateHz;
    std::vector<double> nextSend(clients.size());
    const double start = Now();
    std::mt19937_64 rng(static_cast<uint64_t>(getpid()));
    std::uniform_real_distribution<double> phase(0, interval);
    for (size_t i = 0; i < clients.size(); ++i) {
        // Spread gives even gaps: 200 clients at 20 Hz start 0.25 ms apart within the 50 ms
        // interval. Random phases differ between runs, since the generator is seeded with the
        // process id.
        nextSend[i] = sendTimes == "spread"
                          ? start + interval * static_cast<double>(i) / static_cast<double>(clients.size())
                          : start + phase(rng);
    }
    std::vector<uint8_t> payload(payloadBytes, 0xA5);
    while (Now() < start + seconds) {
        ServiceClients(clients, true);
        const double now = Now();
        for (size_t i = 0; i < clients.size(); ++i) {
            if (now < nextSend[i]) continue;
            // One time stamp serves the whole pass, so the delay measured for later clients
            // includes the time spent sending for earlier ones.
            std::memcpy(payload.data(), &now, sizeof now);
            enet_peer_send(clients[i].peer, kStreamChannel, enet_packet_create(payload.data(), payload.size(), 0));
            enet_host_flush(clients[i].host);
            ++clients[i].sent;
            nextSend[i] += interval;
            // A client that fell behind skips the missed samples instead of sending them in a
            // burst. At 50 ms, due at 1.00 s but reached at 1.12 s, it sends next at 1.17 s.
            if (nextSend[i] < now) nextSend[i] = now + interval;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Samples still under way get one more second to arrive and be counted; nothing new is sent
    // meanwhile.
    PumpFor(clients, 1.0, true);
    const RelayResult result = relay.Stop();

    LoadReport report;
    report.clients = total;
    for (Client& c : clients) {
        // Each sample should reach everyone in the group but its sender: 8 per room makes 7
        // deliveries for each one sent.
        report.expected += c.sent * static_cast<uint64_t>(perRoom - 1);
        report.delivered += c.received;
        report.latenciesMs.insert(report.latenciesMs.end(), c.latenciesMs.begin(), c.latenciesMs.end());
    }
    report.bytes = result.udpBytesOut;
    report.bytesSource = "relay_udp";
    // Batched output includes the 2-byte lengths, so with no loss a 10-byte sample shows as 12
    // here, and as 10 when forwarded at once.
    const double payloadPerSample =
        report.delivered == 0 ? 0 : static_cast<double>(result.payloadBytesOut) / report.delivered;
    // The factor 1e6 turns seconds into milliseconds and single deliveries into thousands: 1.4 s
    // of CPU for 280000 delivered gives 5 ms per 1000.
    report.extra = fmt::format(
        "\"relay_cpu_s\": {:.3f}, \"datagram_bytes_per_sample\": {:.2f}, \"rooms\": {}, \"per_room\": {}, "
        "\"rate_hz\": {}, \"seconds\": {}, \"payload\": {}, \"batch_ms\": {}, \"send_times\": \"{}\", "
        "\"cpu_ms_per_1000_delivered\": {:.3f}",
        result.cpuSeconds, payloadPerSample, rooms, perRoom, rateHz, seconds, payloadBytes, batchMs, sendTimes,
        report.delivered == 0 ? 0.0 : result.cpuSeconds * 1e6 / static_cast<double>(report.delivered));
    std::printf("%s\n", report.ToJson().c_str());

    for (Client& c : clients) {
        // The relay has already stopped, so nobody would answer an orderly disconnect; this form
        // does not wait for a reply.
        enet_peer_disconnect_now(c.peer, 0);
        enet_host_destroy(c.host);
    }
    enet_deinitialize();
    return 0;
}
