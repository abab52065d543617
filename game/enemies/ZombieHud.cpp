/*
 * Shows three lines of wave status, rewritten on each Update from the ZombieManager instance. The
 * labels are made once in Awake and only their text changes later; the wording comes from
 * EnemyHooks::Text and the numbers are put in by Fill.
 */
#include "game/enemies/ZombieHud.h"

#include <cmath>

#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UIView.h"
#include "game/enemies/EnemyHooks.h"
#include "game/enemies/ZombieManager.h"

namespace game {

std::string ZombieHud::Fill(std::string text, const std::string& first, const std::string& second) {
    // Only the first occurrence of each tag is replaced, and the 3 is the tag's length. "Wave {0}
    // of {1}" with "2" and "5" gives "Wave 2 of 5"; a text without a tag stays as it is.
    for (auto [tag, value] : {std::pair<const char*, const std::string&>{"{0}", first}, {"{1}", second}})
        if (size_t at = text.find(tag); at != std::string::npos) text.replace(at, 3, value);
    return text;
}

void ZombieHud::Awake() {
    auto* view = GetComponent<engine::UIView>();
    if (!view) view = gameObject().AddComponent<engine::UIView>("ZombieHud");
    engine::Panel& hud = view->panel();
    hud.color = {0, 0, 0, 0};
    auto line = [&hud](const char* id, float y, float size) {
        auto* l = hud.Add<engine::Label>(id);
        l->layout = engine::UILayout::At({0.5f, 0}, {0, y}, {520, size + 10});
        l->fontSize = size;
        l->color = {1, 0.92f, 0.85f, 1};
        return l;
    };
    wave_ = line("zombie_wave", 40, 30);
    next_ = line("zombie_next_wave", 76, 22);
    count_ = line("zombie_count", 104, 22);
}

void ZombieHud::Update() {
    ZombieManager* manager = ZombieManager::instance.get();
    // With no manager the labels keep their last text.
    if (!manager) return;
    const int total = int(manager->waves.size());
    wave_->text = Fill(EnemyHooks::Text("zombie_wave", "Wave {0} of {1}"), std::to_string(manager->currentWave + 1),
                       std::to_string(total));
    const double in = manager->NextWaveIn();
    // A negative time means no wave follows. Otherwise it is rounded up, so 0.2 s left reads 1,
    // and 0 appears only once the wave is due.
    next_->text = in < 0 ? EnemyHooks::Text("zombie_last_wave", "Last wave")
                         : Fill(EnemyHooks::Text("zombie_next_wave", "Next wave in {0} s"),
                                std::to_string(int(std::ceil(in))));
    count_->text = Fill(EnemyHooks::Text("zombie_count", "Zombies: {0}"), std::to_string(manager->zombieCount()));
}

}  // namespace game
