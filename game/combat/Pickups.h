#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/EventSubscriptions.h"
#include "engine/core/OneOfAKind.h"
#include "engine/core/Ref.h"
#include "game/character/BonusType.h"
#include "game/character/IArbitratedPickup.h"
#include "game/character/IDestroyable.h"
#include "net/protocol/Value.h"

namespace engine {
class Collider;
class GameObject;
class Transform;
}  // namespace engine
namespace net {
class NetworkView;
}

namespace game {

class MatchContext;

// The trigger tag of each kind of pickup (the character reacts to it).
const char* BonusTag(BonusType type);

// A pickup lying on the map: local to each client, made by the generator's room events.
// The first child is what shows; it hides the moment the pickup is taken, and the pickup
// goes when its sound has played.
class BaseBonus : public engine::Component, public IArbitratedPickup {
public:
    static constexpr float kSoundSeconds = 0.6f;
    BonusType type = BonusType::Armor;
    int32_t code = -1;  // the generator's name for it on every client
    bool taken = false;
    std::string gunId;  // a gun pickup's gun

    void RequestTake(CharacterMotor& taker) override;
    void OnFired();  // taken: hide now, go soon
    void Update() override;  // grows in over 0.3 s
    float scaleT = 1;

private:
    double takenAt_ = -1;
};

// A box that bursts into a pickup when shot (battle royale): the first client whose hits
// empty it opens it for everyone; an opened box stays open for late joiners.
class LootBox : public engine::Component, public IDestroyable {
public:
    BonusType lootType = BonusType::LootGun;
    bool dontOverride = false;
    float hp = 1;
    int index = -1;  // in the generator's list
    bool opened = false;

    void ApplyDamage(float val, int32_t fromWhom) override;
    void ApplyHeal(float) override {}
    void OnBoxOpened();
};

// The map's pickups: armour and medicine that appear at the bonus points every 10 s (the
// master picks the point and the kind: room event 11), loot boxes opened by a shot (event
// 12), and who gets a pickup that two players touched at once (the master decides: the first
// request wins, the answer goes to everyone).
class AmmoGenerator : public engine::Component {
public:
    static inline engine::OneOfAKind<AmmoGenerator> instance;
    static constexpr int32_t kSceneViewId = 3;
    static constexpr uint8_t kSpawnEventCode = 11;
    static constexpr uint8_t LootBoxOpenEventCode = 12;
    static constexpr int32_t kBoxCodeBase = 100000;   // pickup codes of boxes: base + box index
    static constexpr int32_t kDropCodeBase = 200000;  // of a body's loot: base + view id × 8 + k
    static constexpr int kMaxDropPickups = 8;
    static constexpr float kArmorShare = 0.7f;       // timed pickups below 0.7 are armour

    float spawnPeriod = 10;
    std::vector<engine::Ref<engine::GameObject>> respawnPoints;  // the container first
    std::vector<engine::Ref<LootBox>> LootBoxes;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void CreateBonus();  // master, each period
    BaseBonus* CreateLoot(BonusType type, glm::vec3 position, int gunIndex, int32_t code);
    void OnLootBoxOpen(LootBox& box, BonusType type, int gunIndex);
    // The owner of `taker` asks the master for the pickup.
    void RequestTake(BaseBonus& bonus, CharacterMotor& taker);
    // Every pickup lying now, by code.
    const std::map<int32_t, engine::Ref<BaseBonus>>& active() const { return active_; }

    // Pure rules, for the tests: a timed pickup's kind from v in [0,1]; a box's loot.
    static BonusType TimedKind(float v) { return v >= kArmorShare ? BonusType::HP : BonusType::Armor; }
    static BonusType BoxLoot(float v);

private:
    void OnSpawnEvent(const net::Array& payload, int32_t sender);
    void OnBoxEvent(const net::Array& payload, int32_t sender);
    void OnTakeRequest(int32_t code, int32_t takerViewId);
    void OnTaken(int32_t code, int32_t takerViewId);
    void RestoreOpenedBoxes();
    // A dead character's loot round its body (battle royale), the same on every client.
    void DropLoot(CharacterMotor& victim, const std::vector<uint8_t>& guns, uint8_t grenades, uint8_t meds);
    void Follow(CharacterMotor& character);
    net::NetworkView* view_ = nullptr;
    std::map<int32_t, engine::Ref<BaseBonus>> active_;
    int32_t nextPointCode_ = 0;
    engine::EventSubscriptions subscriptions_;
    const MatchContext* match_ = nullptr;  // this App's, taken in Awake
};

}  // namespace game
