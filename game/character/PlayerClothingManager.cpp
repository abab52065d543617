/*
 * Dresses a character in one of several sets and switches it between the whole body and the
 * first-person arms. Start picks the set from the motor's team and skin, then follows the health
 * events, so a death shows our own body and a respawn brings the arms back. ShowFullBody is the
 * one place that decides which parts are active and on which layer, and it acts on the worn set.
 * Copies of other players and computer players are shown whole.
 */
#include "game/character/PlayerClothingManager.h"

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/scene/MeshRenderer.h"
#include "game/character/BodyPartDmgReceiver.h"
#include "game/character/ComputerPlayer.h"
#include "game/character/CharacterLayers.h"
#include "game/character/CharacterHealth.h"
#include "game/character/CharacterMotor.h"
#include "net/client/NetworkView.h"

namespace game {

namespace {
// Walks the whole subtree, so parts hung below a piece move to the layer with it.
void SetLayerDeep(engine::GameObject& object, int layer) {
    object.SetLayer(layer);
    for (engine::Transform* child : object.transform().children()) SetLayerDeep(child->gameObject(), layer);
}
}  // namespace

void SkinnedPart::SetActive(bool active) const {
    for (const auto& p : pieces)
        if (p) p->SetActive(active);
}
// The first piece answers for the whole part; a part without pieces counts as inactive.
bool SkinnedPart::activeSelf() const { return !pieces.empty() && pieces.front() && pieces.front()->activeSelf(); }
void SkinnedPart::SetLayer(int layer) const {
    for (const auto& p : pieces)
        if (p) SetLayerDeep(*p, layer);
}
int SkinnedPart::layer() const { return !pieces.empty() && pieces.front() ? pieces.front()->layer() : 0; }
void SkinnedPart::SetMainTexture(const TeamTexture& texture) {
    // The name is only recorded; what changes on the renderers is their flat colour.
    mainTexture = texture.name;
    for (const auto& r : cloth)
        if (r) r->color = texture.color;
}
void SkinnedPart::SetShadowsOnly(bool shadowsOnly) const {
    for (const auto& p : pieces)
        if (p) PlayerClothingManager::SetShadowsOnly(*p, shadowsOnly);
}

void PlayerClothingManager::Awake() {
    myNetworkView = GetComponent<net::NetworkView>();
    // Zero means unset here, so a layer assigned before Awake is kept.
    if (FPSInvisibleLayer == 0) FPSInvisibleLayer = CharacterLayers::kFPSInvisible;
    if (PlayerLayer == 0) PlayerLayer = CharacterLayers::kPlayerRender;
}

// Our own body: a computer player this client drives is seen whole, as everyone sees it.
bool PlayerClothingManager::IsMine() const {
    // Without a network view the body counts as ours.
    return (!myNetworkView || myNetworkView->isMine()) && !GetComponent<ComputerPlayer>();
}

// Our own body-part colliders only get in the way of our own shots and casts: others hit
// them on their copies of us.
void PlayerClothingManager::Start() {
    if (IsMine())
        for (BodyPartDmgReceiver* part : gameObject().GetComponentsInChildren<BodyPartDmgReceiver>(true))
            if (auto* c = part->GetComponent<engine::Collider>()) c->SetEnabled(false);
    CharacterMotor* motor = GetComponent<CharacterMotor>();
    if (!motor) return;
    SetUpBody(motor->team, motor->skinIndex);
    // Our own body shows whole while we lie dead; back to the arms on the respawn.
    CharacterHealth& health = motor->health();
    events_.Add(
        health.PlayerCrashed, [this](CharacterMotor*) {
            // Other characters' bodies are whole already and need no change.
            if (IsMine()) ShowFullBody(true);
        },
        &health.lifeToken());
    events_.Add(
        health.PlayerRespawned, [this](CharacterMotor* m) {
            // A character that respawns inside a car keeps its current look; for our own,
            // OnLeaveVehicle switches back to the arms.
            if (!m->isInCar()) ShowFullBody(!IsMine());
        },
        &health.lifeToken());
}

int PlayerClothingManager::RandomSkinIndex() const {
    // The upper bound is at least 1, so the range isn't empty when there are no sets.
    return app().random().Range(0, std::max<int>(1, int(TerrSets.size())));
}

void PlayerClothingManager::SetUpBody(TeamID team, int skinIndex) {
    // Every set is switched off first, so none worn or left active earlier shows through the new
    // one.
    for (PlayerSet& s : TerrSets) {
        s.LeftArm.SetActive(false);
        s.RightArm.SetActive(false);
        s.FullBody.SetActive(false);
        s.Head.SetActive(false);
        for (const SkinnedPart& e : s.Equips) e.SetActive(false);
    }
    if (TerrSets.empty()) return;
    // The index comes from the spawn data: one out of range wears the first set.
    set = skinIndex >= 0 && skinIndex < int(TerrSets.size()) ? skinIndex : 0;
    ShowFullBody(!IsMine());
    // Any team but TeamA, no team included, gets the red texture.
    const TeamTexture& texture = team == TeamID::TeamA ? blueTexture : redTexture;
    PlayerSet& s = TerrSets[size_t(set)];
    // Equipment isn't in this list and keeps its own colours.
    for (SkinnedPart* part : {&s.FullBody, &s.Head, &s.LeftArm, &s.RightArm}) part->SetMainTexture(texture);
}

// Passing false doesn't switch the body off: head, body and equipment stay active and move to the
// first-person invisible layer, while the arms come on.
void PlayerClothingManager::ShowFullBody(bool show) {
    PlayerSet* s = worn();
    // A set without a head is left as it is, which after SetUpBody means all parts off.
    if (!s || s->Head.empty()) return;
    s->LeftArm.SetActive(!show);
    s->RightArm.SetActive(!show);
    s->Head.SetActive(true);
    s->FullBody.SetActive(true);
    for (const SkinnedPart& e : s->Equips) e.SetActive(true);
    // Three outcomes: arms view gives the invisible layer, our own whole body the player layer,
    // and another's whole body -1, which leaves its layers alone.
    int layer = -1;
    if (!show) layer = FPSInvisibleLayer;
    else if (IsMine()) layer = PlayerLayer;
    if (layer < 0) return;
    s->Head.SetLayer(layer);
    s->FullBody.SetLayer(layer);
    for (const SkinnedPart& e : s->Equips) e.SetLayer(layer);
}

void PlayerClothingManager::OnLeaveVehicle() {
    if (IsMine()) ShowFullBody(false);
}

void PlayerClothingManager::OnExplode() {
    // Hides the arms too, whichever view was on; the next ShowFullBody call makes the body visible
    // again.
    PlayerSet* s = worn();
    if (!s) return;
    s->LeftArm.SetActive(false);
    s->RightArm.SetActive(false);
    s->Head.SetActive(false);
    s->FullBody.SetActive(false);
    for (const SkinnedPart& e : s->Equips) e.SetActive(false);
}

void PlayerClothingManager::SetShadowsOnly(engine::GameObject& object, bool isOn) {
    for (engine::MeshRenderer* r : object.GetComponentsInChildren<engine::MeshRenderer>(true)) {
        r->shadowsOnly = isOn;
        // Set in both cases, so turning shadows-only off leaves the object casting shadows even if
        // it didn't before.
        r->castShadows = true;
    }
}

}  // namespace game
