#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/AppLocal.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/character/Damager.h"
#include "game/character/IDestroyable.h"
#include "game/character/MyKiller.h"
#include "game/character/PlayerInfo.h"

namespace net {
class NetworkView;
}
namespace game {

class MatchContext;
class CharacterMotor;
class DamageReceiver;

// The character's hit points and armor, its death (killer, assistant, animation), the
// medicine and the respawn. The owner of a character is the single writer of its health:
// an attacker's client only proposes damage with "DamageRPC", and the owner answers
// everyone with the result. It is the target of the character's damage receivers.
class CharacterHealth : public engine::Component, public IDestroyable {
public:
    static constexpr double kMedicineCooldownSeconds = 2;
    static constexpr int kMedicineHeal = 50;
    static constexpr int kDeathAnimCounts = 3;
    // The most one "DamageRPC" may carry (0: no cap), set by the weapons to the hardest burst
    // any of them deals; more is dropped with a debug line.
    static inline engine::AppLocal<float> maxDamagePerCall;
    // What a battle-royale death drops (the owner's weapons fill it in): preview-gun indexes,
    // a grenades pickup (0/1), medicine kits. Unset: the character's own supplies, no guns.
    std::function<void(std::vector<uint8_t>& guns, uint8_t& grenades, uint8_t& meds)> deathLoot;
    // Every client, at a battle-royale death: the loot the owner named (the pickups drop it).
    engine::Event<CharacterMotor*, const std::vector<uint8_t>&, uint8_t, uint8_t> LootDropped;

    PlayerInfo playerInfo;
    std::vector<Damager> damagers;    // owner: who hurt this character since its respawn
    std::vector<MyKiller> myKillers;  // owner: who killed it, how often
    engine::Ref<CharacterMotor> LastKiller;
    uint8_t deathAnimIndex = 0;
    double lastMedicineTime = -1e9;

    engine::Event<CharacterMotor*> PlayerCrashed;  // death
    engine::Event<CharacterMotor*> PlayerRespawned;
    engine::Event<CharacterMotor*, int32_t> DamagedBySomeone;  // owner: each hit, with the attacker
    engine::Event<CharacterMotor*> MedsApplied;  // every client: "ApplyMedsR" arrived

    void Awake() override;
    void Start() override;

    float HP() const { return float(playerInfo.hp); }
    bool IsAlive() const { return playerInfo.IsAlive(); }
    bool IsDestructed() const { return playerInfo.IsAlive(); }

    void ApplyDamage(float val, int32_t fromWhom) override;  // on the attacker's client
    void ApplyHeal(float val) override;                      // owner
    void ApplyMedicine();                                    // owner, medicine button
    void UpdateHP(uint8_t newHP);
    void UpdateArmor(uint8_t newVal);
    void Respawn();  // owner
    void OnDie();
    void OnRestartMatch();  // owner: the match starts again after the results
    // Set while the respawn of a period's restart is on its way: everybody moves at once,
    // so the arena spreads the characters over the points by rank.
    bool restartSpawn = false;
    // The root hit receiver: healing on respawn goes through it as a heal would.
    DamageReceiver* rootReceiver() const;

private:
    void RegisterCalls();
    void OnDamageRpc(int16_t dmg, int32_t fromWhom);
    bool DamageSenderAllowed(int16_t dmg, int32_t fromWhom, std::string& whyNot) const;
    void OnDeathRpc(uint8_t hp, uint8_t armor, int32_t killer, int32_t assistant, uint8_t anim);
    void OnRespawnRpc();
    bool isMine() const;
    int32_t viewId() const;

    CharacterMotor* motor_ = nullptr;  // the hub on this same object
    net::NetworkView* view_ = nullptr;
    const MatchContext* match_ = nullptr;  // this App's, taken in Awake
};

}  // namespace game
