#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "net/client/NetworkView.h"
#include "net/client/StreamObserver.h"

namespace nettest {

// A test component on a networked object: records the remote calls it receives and streams
// one counter, so a test can read what each client saw.
class Probe : public engine::Component, public net::StreamObserver {
public:
    struct Call {
        int32_t sender;
        int32_t value;
        bool operator==(const Call&) const = default;
    };

    void Awake() override;
    void StreamWrite(net::StreamWriter& stream) override { stream.WriteI32(counter); }
    void StreamRead(net::StreamReader& stream, double serverTimestamp) override;

    net::NetworkView* view = nullptr;
    // What the view looked like when this component woke up.
    int32_t awakeViewId = 0;
    int32_t awakeOwner = -1;

    std::vector<Call> adds;        // "AddR", anyone
    std::vector<Call> masterOnly;  // "MasterOnlyR"
    std::vector<Call> ownerOnly;   // "OwnerOnlyR"
    std::pair<int16_t, int16_t> teamScores{0, 0};  // "SyncTeamScoreR", master only
    std::vector<std::string> echoed;  // "EchoR": every supported type, printed

    int32_t counter = 0;  // written by the owner
    std::vector<int32_t> read;
    std::vector<double> readStamps;
};

}  // namespace nettest
