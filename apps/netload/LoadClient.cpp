#include "LoadClient.h"

#include <cstring>

#include <fmt/format.h>

#include "net/transport/EnetClientTransport.h"

namespace {

net::ClientSessionConfig SessionConfig(const std::string& host, uint16_t port, const std::string& nick,
                                       const std::function<double()>& clock) {
    net::ClientSessionConfig config;
    config.nickName = nick;
    config.clock = clock;
    config.transportFactory = [host, port] {
        net::EnetClientConfig enet;
        enet.host = host;
        enet.port = port;
        return std::make_unique<net::EnetClientTransport>(enet);
    };
    return config;
}

}  // namespace

LoadClient::LoadClient(const std::string& host, uint16_t port, const std::string& nick,
                       std::function<double()> clock)
    : clock_(clock), session_(SessionConfig(host, port, nick, clock)) {
    session_.SetListener(this);
}

int LoadClient::socket() {
    auto* t = dynamic_cast<net::EnetClientTransport*>(session_.transport());
    return t ? t->socket() : -1;
}

void LoadClient::Spawn() {
    viewId_ = session_.selfActor() * 1000 + 1;
    net::Spawn spawn;
    spawn.templateName = "LoadCube";
    spawn.viewIds = {viewId_};
    session_.SendSpawn(spawn);
}

void LoadClient::SendSample(size_t payloadBytes) {
    payload_.assign(payloadBytes, 0xA5);
    const double now = clock_();
    std::memcpy(payload_.data(), &now, sizeof now);
    session_.SendStreamSample(viewId_, seq_++, payload_);
    if (counting_) ++samplesSent_;
}

void LoadClient::OnStreamSample(int32_t, std::span<const uint8_t> payload) {
    if (!counting_ || payload.size() < sizeof(double)) return;
    double sent = 0;
    std::memcpy(&sent, payload.data(), sizeof sent);
    ++samplesReceived_;
    latenciesMs_.push_back((clock_() - sent) * 1000.0);
}

void LoadClient::OnDisconnected(const net::DisconnectInfo& info) {
    failure_ = fmt::format("disconnected ({}): {}", net::DisconnectCauseName(info.cause), info.text);
}

void LoadClient::OnOperationFailed(net::MsgKind request, net::ErrorCode code, const std::string& text) {
    failure_ = fmt::format("{} refused ({}): {}", net::MsgKindName(request), net::ErrorCodeName(code), text);
}
