#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "net/client/ClientSession.h"
#include "net/client/SessionListener.h"

// One simulated player of a load run: a ClientSession over ENet that joins a room, spawns
// one view and streams fixed-size samples carrying their send time.
class LoadClient : public net::SessionListener {
public:
    LoadClient(const std::string& host, uint16_t port, const std::string& nick,
               std::function<double()> clock);

    net::ClientSession& session() { return session_; }
    // The UDP socket of the connection; -1 when there is none.
    int socket();
    bool Connect() { return session_.Connect(); }
    void Spawn();
    // The first eight bytes are the send time, so a receiver on this machine reads the
    // one-way latency straight off its own clock.
    void SendSample(size_t payloadBytes);

    uint64_t samplesSent() const { return samplesSent_; }
    uint64_t samplesReceived() const { return samplesReceived_; }
    const std::vector<double>& latenciesMs() const { return latenciesMs_; }
    void SetCounting(bool on) { counting_ = on; }
    const std::string& failure() const { return failure_; }

    void OnDisconnected(const net::DisconnectInfo& info) override;
    void OnOperationFailed(net::MsgKind request, net::ErrorCode code, const std::string& text) override;
    void OnStreamSample(int32_t viewId, std::span<const uint8_t> payload) override;

private:
    std::function<double()> clock_;
    net::ClientSession session_;
    int32_t viewId_ = 0;
    uint16_t seq_ = 0;
    std::vector<uint8_t> payload_;
    bool counting_ = false;
    uint64_t samplesSent_ = 0;
    uint64_t samplesReceived_ = 0;
    std::vector<double> latenciesMs_;
    std::string failure_;
};
