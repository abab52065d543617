#pragma once
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/EventSubscriptions.h"
#include "engine/core/Ref.h"
#include "game/match/TeamID.h"

namespace engine {
class GameObject;
class MeshRenderer;
}  // namespace engine
namespace net {
class NetworkView;
}
namespace game {

// A greybox stand-in for a texture: a name and the colour it paints.
struct TeamTexture {
    std::string name;
    glm::vec4 color{1};
};

// One model of a skin set. A skinned model is one mesh; our greybox body is a piece on
// each joint, so a part is the list of its pieces. `cloth` are the renderers that wear the
// main texture (the team colour); the others keep the skin's own colours.
struct SkinnedPart {
    std::vector<engine::Ref<engine::GameObject>> pieces;
    std::vector<engine::Ref<engine::MeshRenderer>> cloth;
    std::string mainTexture;  // the texture the cloth wears now

    bool empty() const { return pieces.empty(); }
    void SetActive(bool active) const;
    bool activeSelf() const;  // the first piece's
    void SetLayer(int layer) const;  // the pieces and all their children
    int layer() const;               // the first piece's
    void SetMainTexture(const TeamTexture& texture);
    void SetShadowsOnly(bool shadowsOnly) const;
};

// One skin of a character template: first-person arms, the full body, the head and the
// equipment that comes with it.
struct PlayerSet {
    SkinnedPart LeftArm, RightArm;
    SkinnedPart FullBody, Head;
    std::vector<SkinnedPart> Equips;
};

// Which skin a character wears, in which team colour, and whether the whole body shows
// (copies, and our own at death and in vehicles) or only the first-person arms with the
// body on the render layer the first-person camera skips (our own, alive, on foot).
class PlayerClothingManager : public engine::Component {
public:
    std::vector<PlayerSet> TerrSets;
    TeamTexture blueTexture{"TeamBlue", {0.16f, 0.30f, 0.85f, 1}};
    TeamTexture redTexture{"TeamRed", {0.80f, 0.15f, 0.12f, 1}};
    net::NetworkView* myNetworkView = nullptr;  // found on the object; lives as long as it
    int set = -1;  // index of the worn set in TerrSets; -1 before SetUpBody
    int FPSInvisibleLayer = 0;
    int PlayerLayer = 0;

    int RandomSkinIndex() const;
    void SetUpBody(TeamID team, int skinIndex);
    void ShowFullBody(bool show);
    void OnEnterVehicle() { ShowFullBody(true); }
    void OnLeaveVehicle();
    void OnExplode();
    static void SetShadowsOnly(engine::GameObject& object, bool isOn);

    PlayerSet* worn() { return set >= 0 && set < int(TerrSets.size()) ? &TerrSets[size_t(set)] : nullptr; }
    bool IsMine() const;

    void Awake() override;
    void Start() override;

private:
    engine::EventSubscriptions events_;
};

}  // namespace game
