#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Panel.h"

namespace engine {

// Puts a piece of UI on a game object: the view owns one panel (and what is built in it),
// shows it only while the component is enabled on an active object, and removes it when
// destroyed, so a screen goes away with its scene. The panel hangs under the view of the
// nearest parent object that has one, else under the App's canvas; that is settled when
// the panel is first asked for.
class UIView : public Component {
public:
    explicit UIView(std::string id = {}) : id_(std::move(id)) {}

    Panel& panel();  // made on first use, filling its parent

    void OnEnable() override { SetHostActive(true); }
    void OnDisable() override { SetHostActive(false); }
    void OnDestroy() override;

private:
    void SetHostActive(bool active);
    std::string id_;
    Ref<Panel> panel_;
};

}  // namespace engine
