#pragma once
#include <cstddef>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Label.h"

namespace game {

// The on-screen connection log: while enabled it collects every line of the App's debug
// log, each after a line break, into `logStr`, shows it in `log`, and keeps the last line
// in `output`.
class LogListener : public engine::Component {
public:
    engine::Ref<engine::Label> log;
    std::string logStr;
    std::string output;

    void OnEnable() override;
    void Update() override { Collect(); }

    void HandleLog(const std::string& line);
    void CleanLog();  // the no-internet alert starts the log afresh

private:
    void Collect();
    // Where reading stopped in the App's log. Its lines never move while they stay, so the
    // last one read is found again by address even after the oldest lines are dropped.
    const std::string* lastSeen_ = nullptr;
};

}  // namespace game
