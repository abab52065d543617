#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/AppLocal.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/EventSubscriptions.h"
#include "engine/core/Ref.h"
#include "game/combat/IShootable.h"
#include "game/combat/WeaponDef.h"

namespace engine {
class Animator;
class AnimatorController;
class GameObject;
}  // namespace engine
namespace net {
class NetworkView;
}

namespace game {

class BaseWeaponScript;
class CharacterMotor;
class MatchContext;
class PlayerGunPrefabData;

// The character's weapons, on every client: the guns its model can hold (created once each
// and kept), the gun in hand, the firing chain on the character's network view, hand
// grenades and medicine, and the guns found as loot. The owner decides; copies follow its
// remote calls. Shots are paced by the attack clip of the gun in hand, played by the
// character's weapon animator on every client.
class PlayerWeaponManager : public engine::Component, public IShootable, public IIShootableThrowable {
public:
    struct GunEntry {
        const WeaponDef* def = nullptr;
        const PlayerGunPrefabData* catalogue = nullptr;  // null: not sold, free
        bool isFinded = false;
        const std::string& id() const { return def->id; }
        bool IsBought() const;
    };

    // After every gun change of any character.
    static inline engine::AppLocal<engine::Event<PlayerWeaponManager*, BaseWeaponScript*>> WeaponSwitched;
    // The owner's grenade or medicine counts changed.
    static inline engine::AppLocal<engine::Event<PlayerWeaponManager*>> SuppliesChanged;

    CharacterMotor* myPlayer = nullptr;
    engine::Ref<BaseWeaponScript> CurrentWeapon;
    int CurrentWeaponIndex = 0;  // kept by the owner
    std::vector<GunEntry> gunPrefabsData;
    std::vector<engine::Ref<BaseWeaponScript>> createdGuns;
    glm::vec3 bulletTargetPoint{0};  // the active camera's target point
    bool hasBulletTargetPoint = false;
    bool aimOverride = false;  // the target point is set from outside (the script's aim)
    engine::Ref<engine::GameObject> gunsContainer;
    // The first-person camera's seats, one per gun, each named after the gun's id, on a frame
    // that turns with the character and pitches with the look about the spine (so the seat
    // moves with the upper body that holds the gun). The camera sits on the seat of the gun in hand.
    engine::Ref<engine::GameObject> fpsPivotsContainer;
    static inline const glm::vec3 kEyes{0, 1.62f, 0.12f};  // the eyes, in the character's frame
    int grenadesCount = 0, smokeGrenadesCount = 0, molotovGrenadesCount = 0;
    int MAX_GRENADES = 3, MAX_SMOKE_GRENADES = 1, MAX_MOLOTOV_GRENADES = 1;
    int medsCount = 0;
    std::string defaultGun = "Pistol";
    std::string defaultBattleRoyaleGun = "Pistol";
    bool autoShoot = false;  // the input's auto-shoot switch (owner)
    int shotsSinceSpawn = 0;  // pushes of the owner since the last spawn

    void Awake() override;
    void Start() override;
    void Update() override;

    net::NetworkView* view() const;
    bool isMine() const;
    BaseWeaponScript* currentWeapon() const;
    engine::Animator* animator() const;

    // ---- gun choice ----
    void SelectWeapon(const std::string& id);  // ids not in the list are ignored
    void SelectWeapon(int index);
    void CreateWeaponRPC(int index);
    void SelectNextWeapon(int sign);  // through the guns the player may use
    void EquipGun(const std::string& id);  // locally, without the network (previews)
    int IndexOf(const std::string& id) const;
    std::vector<int> UsableGuns() const;  // bought or found (battle royale: found)
    std::string SelectedGunId() const;
    void OnFindedGun(const std::string& id);
    BaseWeaponScript* CreateGun(int index);
    // The seat of the gun in hand (its `fpsCameraPivot`), or nullptr.
    engine::GameObject* FPSCameraPosition() const;
    void HideCurrentGun(bool hide);

    // ---- firing (IShootable) ----
    void StartShoot(float holdStrength) override;
    void StopShooting() override;
    void PushBulletForRPC(glm::vec3 pos, glm::vec3 rotEuler, float time) override;
    void ThrowBulletForRPC(glm::vec3 pos, glm::vec3 rotEuler, float strength) override;
    bool isNowShooting() const { return isNowShooting_; }
    bool isTurningToShoot() const { return pendingShot_; }
    void Reload();
    void ThrowGrenade(BulletType kind);  // owner
    bool throwingGrenade() const { return throwKind_ != 0; }
    void ApplyMeleeAttack();

    // ---- supplies ----
    void OnRespawn();
    void OnRestartMatch();
    void ResetAmmo();
    void AddGrenades(int n);
    void AddMeds(int n);
    bool TakeMeds();
    int GrenadeCount(BulletType kind) const;

    // ---- battle-royale loot (sent in the owner's death message) ----
    std::vector<uint8_t> GetDropGuns() const;  // catalogue indexes of the found guns, not the default one
    uint8_t GetDropGrenades() const { return grenadesCount > 3 ? 1 : 0; }
    uint8_t GetDropMeds() const;
    // Where each of `pickups` dropped things lands round the body (none: nothing to place).
    static std::vector<glm::vec3> DropLootOffsets(int pickups);

    // The attack clip's events, from the weapon animator (every client).
    void OnShootEvent();
    void OnShootCycleEnded();
    void OnReloadFinished();
    void OnThrowGrenadeEvent();
    void OnThrowGrenadeEventEnd();

    // Builds the weapon animator's controller for a gun: its attack and reload clips, the
    // grenade throw and the draw.
    static std::shared_ptr<const engine::AnimatorController> ControllerFor(const WeaponDef& def);
    static const WeaponDef& GrenadeThrowDef();

private:
    void RegisterCalls();
    void PlaceSeat(engine::GameObject& seat, const WeaponDef& def) const;
    void BeginShooting(float holdStrength);  // facing the aim: the owner starts and tells the others
    void StartShootLocal(float strength);
    void StopShootingLocal();
    void PlayAttack();
    void SetAttack(bool on);
    void OnReloadRpc();
    void OnThrowGrenadeRpc(uint8_t kind);
    void EndThrow();
    int& CountOf(BulletType kind);

    net::NetworkView* view_ = nullptr;
    engine::EventSubscriptions events_;
    engine::Ref<engine::Animator> animator_;
    engine::Ref<engine::GameObject> grenadePivot_;
    bool isNowShooting_ = false;
    bool inHand_ = false;  // the guns are in the figure's hand
    bool pendingShot_ = false;
    uint8_t throwKind_ = 0;
    const MatchContext* match_ = nullptr;  // this App's, taken in Awake
};

}  // namespace game
