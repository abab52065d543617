// bare_relay: the floor a room server is measured against. A plain ENet relay on its own
// thread forwards every sample to the other clients of its group, with no rooms, no checks
// and no framing; R×N plain ENet clients on the main thread stream fixed-size samples at a
// fixed rate. Prints the JSON line netload prints, plus the relay thread's CPU seconds.
#include <enet/enet.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "apps/netload/LoadReport.h"

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point kStart = Clock::now();
double Now() { return std::chrono::duration<double>(Clock::now() - kStart).count(); }

constexpr enet_uint8 kStreamChannel = 1;  // unreliable sequenced, as the room service uses

double ThreadCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// ENet's byte counters are 32-bit: fold them into 64 bits before they can wrap.
uint64_t TakeSentBytes(ENetHost* host) {
    const uint64_t n = host->totalSentData;
    host->totalSentData = 0;
    return n;
}

struct RelayResult {
    double cpuSeconds = 0;    // relay thread, while streaming
    uint64_t udpBytesOut = 0;  // UDP payload the relay sent while streaming, ENet headers included
    uint64_t payloadBytesOut = 0;
};

class Relay {
public:
    bool Start() {
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = 0;
        host_ = enet_host_create(&address, 4000, 2, 0, 0);
        if (!host_) return false;
        ENetAddress bound{};
        enet_socket_get_address(host_->socket, &bound);
        port_ = bound.port;
        thread_ = std::thread([this] { Run(); });
        return true;
    }
    uint16_t port() const { return port_; }
    void BeginMeasuring() { measuring_ = true; }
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
        while (!stop_) {
            if (measuring_ && !wasMeasuring) {
                wasMeasuring = true;
                cpuAtStart = ThreadCpuSeconds();
                TakeSentBytes(host_);
            }
            ENetEvent event;
            // Wait up to a millisecond, then take everything that is there, then send.
            int got = enet_host_service(host_, &event, 1);
            while (got > 0) {
                Handle(event);
                got = enet_host_check_events(host_, &event);
            }
            enet_host_flush(host_);
            if (wasMeasuring) result_.udpBytesOut += TakeSentBytes(host_);
        }
        result_.cpuSeconds = ThreadCpuSeconds() - cpuAtStart;
    }

    void Handle(const ENetEvent& event) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                groups_[event.data].push_back(event.peer);
                event.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(event.data));
                break;
            case ENET_EVENT_TYPE_RECEIVE: {
                const auto group = static_cast<enet_uint32>(reinterpret_cast<uintptr_t>(event.peer->data));
                // One packet for the whole group: ENet counts its references.
                ENetPacket* copy = enet_packet_create(event.packet->data, event.packet->dataLength, 0);
                bool sent = false;
                for (ENetPeer* peer : groups_[group]) {
                    if (peer == event.peer) continue;
                    enet_peer_send(peer, kStreamChannel, copy);
                    sent = true;
                    if (measuring_) result_.payloadBytesOut += copy->dataLength;
                }
                if (!sent) enet_packet_destroy(copy);
                enet_packet_destroy(event.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                for (auto& [g, peers] : groups_) std::erase(peers, event.peer);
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
    std::map<enet_uint32, std::vector<ENetPeer*>> groups_;
    RelayResult result_;
};

struct Client {
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    bool connected = false;
    uint64_t sent = 0;
    uint64_t received = 0;
    std::vector<double> latenciesMs;
};

void ServiceClients(std::vector<Client>& clients, bool counting) {
    for (Client& c : clients) {
        ENetEvent event;
        while (enet_host_service(c.host, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) c.connected = true;
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                if (counting && event.packet->dataLength >= sizeof(double)) {
                    double sentAt = 0;
                    std::memcpy(&sentAt, event.packet->data, sizeof sentAt);
                    ++c.received;
                    c.latenciesMs.push_back((Now() - sentAt) * 1000.0);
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
    CLI::App app{"Bare ENet relay baseline for the room service"};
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
    Relay relay;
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
    PumpFor(clients, 0.5, false);

    relay.BeginMeasuring();
    const double interval = 1.0 / rateHz;
    std::vector<double> nextSend(clients.size());
    const double start = Now();
    for (size_t i = 0; i < clients.size(); ++i)
        nextSend[i] = start + interval * static_cast<double>(i) / static_cast<double>(clients.size());
    std::vector<uint8_t> payload(payloadBytes, 0xA5);
    while (Now() < start + seconds) {
        ServiceClients(clients, true);
        const double now = Now();
        for (size_t i = 0; i < clients.size(); ++i) {
            if (now < nextSend[i]) continue;
            std::memcpy(payload.data(), &now, sizeof now);
            enet_peer_send(clients[i].peer, kStreamChannel, enet_packet_create(payload.data(), payload.size(), 0));
            enet_host_flush(clients[i].host);
            ++clients[i].sent;
            nextSend[i] += interval;
            if (nextSend[i] < now) nextSend[i] = now + interval;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    PumpFor(clients, 1.0, true);
    const RelayResult result = relay.Stop();

    LoadReport report;
    report.clients = total;
    for (Client& c : clients) {
        report.expected += c.sent * static_cast<uint64_t>(perRoom - 1);
        report.delivered += c.received;
        report.latenciesMs.insert(report.latenciesMs.end(), c.latenciesMs.begin(), c.latenciesMs.end());
    }
    report.bytes = result.udpBytesOut;
    report.bytesSource = "relay_udp";
    const double payloadPerSample =
        report.delivered == 0 ? 0 : static_cast<double>(result.payloadBytesOut) / report.delivered;
    report.extra = fmt::format(
        "\"relay_cpu_s\": {:.3f}, \"datagram_bytes_per_sample\": {:.2f}, \"rooms\": {}, \"per_room\": {}, "
        "\"rate_hz\": {}, \"seconds\": {}, \"payload\": {}",
        result.cpuSeconds, payloadPerSample, rooms, perRoom, rateHz, seconds, payloadBytes);
    std::printf("%s\n", report.ToJson().c_str());

    for (Client& c : clients) {
        enet_peer_disconnect_now(c.peer, 0);
        enet_host_destroy(c.host);
    }
    enet_deinitialize();
    return 0;
}
