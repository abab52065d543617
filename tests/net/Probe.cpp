/*
 * Registers one handler per test method when the component wakes, and each handler stores what it
 * received in the public lists that tests compare. Stream samples are stored the same way,
 * together with their timestamps.
 */
#include "Probe.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace nettest {

using net::Sender;

void Probe::Awake() {
    view = GetComponent<net::NetworkView>();
    // Copied now because the view's owner can change later.
    awakeViewId = view->viewId();
    awakeOwner = view->ownerActor();
    // The handler's parameter types are the method's signature, and rpcSender() is read while the
    // call is running.
    view->OnRpc("AddR", Sender::Anyone, [this](int32_t v) { adds.push_back({view->rpcSender(), v}); });
    view->OnRpc("MasterOnlyR", Sender::MasterClient,
                [this](int32_t v) { masterOnly.push_back({view->rpcSender(), v}); });
    view->OnRpc("OwnerOnlyR", Sender::Owner,
                [this](int32_t v) { ownerOnly.push_back({view->rpcSender(), v}); });
    view->OnRpc("SyncTeamScoreR", Sender::MasterClient,
                [this](int16_t a, int16_t b) { teamScores = {a, b}; });
    view->OnRpc("EchoR", Sender::Anyone,
                [this](uint8_t u, int16_t s, float f, double d, bool b, const std::string& text,
                       glm::vec3 v, glm::quat q, const std::vector<uint8_t>& bytes,
                       const std::vector<int16_t>& list) {
                    echoed.push_back(fmt::format("{} {} {} {} {} {} {},{},{} {},{},{},{} {} {}", u, s, f,
                                                 d, b, text, v.x, v.y, v.z, q.w, q.x, q.y, q.z,
                                                 bytes.size(), fmt::join(list, "|")));
                });
}

void Probe::StreamRead(net::StreamReader& stream, double serverTimestamp) {
    int32_t v = 0;
    // A failed read adds to neither list, so read and readStamps stay matched by index.
    if (!stream.ReadI32(v)) return;
    read.push_back(v);
    readStamps.push_back(serverTimestamp);
}

}  // namespace nettest
