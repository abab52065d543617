/*
 * Runs the rounds of plant the bomb: the bomb's changes of hands, planting, defusing and blast,
 * and the score that ends the match. Clients only send requests (touch, button held) to the
 * master, which checks them, changes its own state and tells everyone by RPC. The session status,
 * round start time and round scores live in the room's properties, so a new master can carry on
 * from them. The bomb reports a blast or a defuse to FinishRound, the round clock does the same
 * when time is up, and the result then resets the bomb and leads to the next round or to EndGame.
 */
#include "game/modes/PlantBomb.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/MeshRenderer.h"
#include "game/character/CharacterHealth.h"
#include "game/character/Characters.h"
#include "game/match/GameController.h"
#include "game/match/MatchContext.h"
#include "game/match/MultiplayerController.h"
#include "game/match/RoomProps.h"
#include "net/client/NetSession.h"
#include "net/client/NetworkView.h"

namespace game {

using net::RpcTarget;
using net::Sender;

namespace {

// False without a session, so the master's branches stay idle when there is no network.
bool IsMaster(engine::App& app) {
    net::NetSession* s = app.GetSystem<net::NetSession>();
    return s && s->isMasterClient();
}
double Now(engine::App& app) { return GameController::serverTime.in(app); }

constexpr glm::vec3 kCarryOffset{0, 1.0f, 0};
constexpr double kHoldResend = 0.5;  // a held button is told again, for a new master

// Position and size are local to `root`, so the piece follows it when the object moves.
void Piece(engine::GameObject& root, engine::MeshShape shape, glm::vec3 pos, glm::vec3 size, glm::vec4 color) {
    engine::GameObject* o = root.world().Create("Piece", &root);
    o->transform().SetLocalPosition(pos);
    o->transform().SetLocalScale(size);
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->shape = shape;
    r->color = color;
}

// Finds the character by its owning actor, because hold messages are known by their sender and not
// by a view id. Null when that actor has no live character.
MatchPlayer* CharacterOfActor(GameController* gc, int32_t actor) {
    if (!gc) return nullptr;
    for (MatchPlayer* p : gc->LivePlayers())
        if (p->ownerActor() == actor && AsCharacter(p)) return p;
    return nullptr;
}

}  // namespace

const char* ToString(PBSessionStatus status) {
    switch (status) {
        case PBSessionStatus::None: return "None";
        case PBSessionStatus::Waiting: return "Waiting";
        case PBSessionStatus::Playing: return "Playing";
        case PBSessionStatus::Finished: return "Finished";
    }
    return "?";
}

const char* ToString(PlantBombStatus status) {
    switch (status) {
        case PlantBombStatus::Waiting: return "Waiting";
        case PlantBombStatus::Dropped: return "Dropped";
        case PlantBombStatus::Hold: return "Hold";
        case PlantBombStatus::Planted: return "Planted";
    }
    return "?";
}

// The distance is measured flat, and the height has its own limit of 3, so a spot straight above
// on a higher floor is not in the zone: 2.9 above the point counts, 3 does not.
bool BombPlantZone::Contains(glm::vec3 p) const {
    return glm::distance(glm::vec2(p.x, p.z), glm::vec2(BombPlantPoint.x, BombPlantPoint.z)) < kRadius &&
           std::abs(p.y - BombPlantPoint.y) < 3;
}

// ---------------------------------------------------------------- PlantingBomb

void PlantingBomb::Awake() {
    match_ = &MatchContext::Of(app());
    instance.Set(this);
    view_ = GetComponent<net::NetworkView>();
    // Requests anyone may send; the master checks each.
    view_->OnRpc("PickUpBombR", Sender::Anyone, [this](int32_t viewId) { OnPickUpRequest(viewId, view_->rpcSender()); });
    view_->OnRpc("BombHoldR", Sender::Anyone, [this](bool holding) { OnHold(holding, view_->rpcSender()); });
    // The master's word.
    view_->OnRpc("BombStateR", Sender::MasterClient,
                 [this](uint8_t st, int32_t carrier, double planted, int32_t zone, float x, float y, float z) {
                     ApplyState(st, carrier, planted, int8_t(zone), {x, y, z});
                 });
    view_->OnRpc("DefuseStateR", Sender::MasterClient, [this](int32_t defuser, float percent) {
        // The value before the change tells a start (0 to a view id) and a cancel (a view id to 0)
        // from a mere progress message, so each event is raised once per change.
        const bool was = defuserViewId != 0;
        defuserViewId = defuser;
        defusePercent = std::clamp(percent, 0.0f, 100.0f);
        if (defuser != 0 && !was) DiffuseStarted->Invoke();
        if (defuser != 0) DiffuseProgress->Invoke(defusePercent);
        if (defuser == 0 && was) DiffuseCanceled->Invoke();
    });
    view_->OnRpc("PlantProgressR", Sender::MasterClient, [this](float percent) { plantPercent = std::clamp(percent, 0.0f, 100.0f); });
    events_.Add(*GameController::PlayerKilled, [this](PlayerRef p) { OnPlayerGone(p.get()); });
    events_.Add(*GameController::PlayerDisconnected, [this](PlayerRef p) { OnPlayerGone(p.get()); });
    transform().SetPosition(bombStartPoint);
}

void PlantingBomb::OnDestroy() {
    events_.Clear();
    instance.Release(this);
}

// -1 means no fuse is burning; once planted the result stops at 0 and does not go below. It is
// worked out from the server time of planting, so clients need no countdown messages.
double PlantingBomb::ExplosionIn() const {
    if (status != PlantBombStatus::Planted || plantTime < 0) return -1;
    return std::max(0.0, kFuseSeconds - (Now(app()) - plantTime));
}

// Returns an index into BombPlantZones, the value sent as plantZone. Where zones overlap the first
// one wins.
int PlantingBomb::ZoneAt(glm::vec3 p) const {
    for (size_t i = 0; i < BombPlantZones.size(); ++i)
        if (BombPlantZones[i].Contains(p)) return int(i);
    return -1;
}

// Takes over the master's word on this client. Fields that don't fit the status are forced to
// their empty values (-1, no owner), whatever the message carried.
void PlantingBomb::ApplyState(uint8_t st, int32_t carrier, double planted, int8_t zone, glm::vec3 pos) {
    // The byte becomes an enum below, so a value past Planted is dropped before it changes
    // anything.
    if (st > uint8_t(PlantBombStatus::Planted)) return;
    const PlantBombStatus before = status;
    GameController* gc = match_->controller();
    // A carrier of 0 stands for nobody. The lookup can also fail when that character doesn't exist
    // on this client, which the Hold check below turns into Dropped.
    MatchPlayer* owner = carrier > 0 && gc ? gc->GetPlayerByPVID(carrier) : nullptr;
    status = PlantBombStatus(st);
    if (status == PlantBombStatus::Hold && !owner) status = PlantBombStatus::Dropped;  // a carrier that is gone
    currentOwner = PlayerRef(status == PlantBombStatus::Hold ? owner : nullptr);
    plantTime = status == PlantBombStatus::Planted ? planted : -1;
    plantZone = status == PlantBombStatus::Planted ? zone : -1;
    // Cleared as soon as the bomb is no longer planted; otherwise the next planted bomb would
    // count as already blown up.
    if (status != PlantBombStatus::Planted) blastDone_ = false;
    if (owner) lastCarrierPos_ = owner->transform().position();
    transform().SetPosition(pos);
    // Events follow a change of status only, so a state sent again updates the fields without
    // raising them twice.
    if (status == before) return;
    if (status == PlantBombStatus::Hold) BombPickedUp->Invoke(currentOwner);
    if (status == PlantBombStatus::Dropped) BombDropped->Invoke();
    if (status == PlantBombStatus::Planted) BombPlanted->Invoke();
}

// Writes the status, carrier and plant time into the room and sends the full state as an RPC.
// Position and zone go by the RPC alone. The master must have set its fields before the call,
// since they are what is sent.
void PlantingBomb::MasterSendState() {
    if (!IsMaster(app())) return;
    MatchPlayer* owner = currentOwner.get();
    const int32_t carrier = status == PlantBombStatus::Hold && owner ? owner->viewId() : 0;
    if (net::NetSession* s = app().GetSystem<net::NetSession>(); s && s->inRoom())
        s->client().SetRoomProperties({{RoomProps::kBombStatus, net::Value(uint8_t(status))},
                                       {RoomProps::kBombOwner, net::Value(carrier)},
                                       {RoomProps::kBombPlantTime, net::Value(status == PlantBombStatus::Planted ? plantTime : -1.0)}});
    const glm::vec3 p = transform().position();
    view_->Rpc("BombStateR", RpcTarget::All, uint8_t(status), carrier, plantTime, int32_t(plantZone), p.x, p.y, p.z);
}

// The same message as in MasterSendState, for one player who joined later and missed the earlier
// ones.
void PlantingBomb::SendStateTo(int32_t actor) {
    if (!IsMaster(app())) return;
    MatchPlayer* owner = currentOwner.get();
    const glm::vec3 p = transform().position();
    view_->Rpc("BombStateR", net::RpcRecipient::Player(actor), uint8_t(status),
               status == PlantBombStatus::Hold && owner ? owner->viewId() : int32_t(0), plantTime, int32_t(plantZone), p.x, p.y, p.z);
}

// Callers run this on every client, but only the master acts; the others get the Waiting state
// from BombStateR. Hold progress is cleared too, so a button held over the end of a round doesn't
// count in the next one.
void PlantingBomb::MasterReset() {
    if (!IsMaster(app())) return;
    holdingActor_ = 0;
    plantHeld_ = defuseClock_ = 0;
    defuseTicks_ = 0;
    status = PlantBombStatus::Waiting;
    currentOwner.reset();
    plantTime = -1;
    plantZone = -1;
    transform().SetPosition(bombStartPoint);
    MasterSendState();
    // Defuser 0 ends a defuse that clients may still be showing.
    view_->Rpc("DefuseStateR", RpcTarget::All, int32_t(0), 0.0f);
}

void PlantingBomb::OnPickUpRequest(int32_t viewId, int32_t sender) {
    if (!IsMaster(app())) return;
    PlantBombManager* m = PlantBombManager::instance.get();
    GameController* gc = match_->controller();
    if (!m || !gc || m->status() != PBSessionStatus::Playing || m->gameOver()) return;
    // The first request takes it: the bomb is Hold here at once, so a second finds it taken.
    if (!pickable()) return;
    MatchPlayer* c = gc->GetPlayerByPVID(viewId);
    // The character must belong to the sender, so a player can't ask on behalf of another. Team B
    // alone carries the bomb.
    if (!c || !AsCharacter(c) || !c->IsAlive() || c->ownerActor() != sender || c->team != TeamID::TeamB) return;
    // The master sees positions later than their owner does, so it allows kCheckSlack on top of
    // the touch radius that the client tested.
    if (glm::distance(c->transform().position(), transform().position()) > kTouchRadius + kCheckSlack) return;
    status = PlantBombStatus::Hold;
    currentOwner = PlayerRef(c);
    lastCarrierPos_ = c->transform().position();
    MasterSendState();
}

// Keeps one holder at a time in holdingActor_; 0 means nobody. This only notes who holds the
// button: whether that plants, defuses or does nothing is decided by MasterTick.
void PlantingBomb::OnHold(bool holding, int32_t sender) {
    if (!IsMaster(app())) return;
    if (!holding) {
        // A release from anyone but the holder is ignored, so a bystander can't break off another
        // player's work.
        if (sender == holdingActor_) {
            holdingActor_ = 0;
            plantHeld_ = defuseClock_ = 0;
            // The defuser is tested besides the ticks because a defuse is announced before its
            // first full step, while the tick count is still 0.
            if (defuseTicks_ > 0 || defuserViewId != 0) view_->Rpc("DefuseStateR", RpcTarget::All, int32_t(0), 0.0f);
            defuseTicks_ = 0;
            view_->Rpc("PlantProgressR", RpcTarget::All, 0.0f);
        }
        return;
    }
    if (holdingActor_ == sender) return;  // told again
    // The second player is turned away, not queued. Update repeats a held button, so they get
    // their turn at a later message once the first has let go.
    if (holdingActor_ != 0) {
        app().log().Error("NOT NULL DIFF CRT");
        return;
    }
    holdingActor_ = sender;
    plantHeld_ = defuseClock_ = 0;
    defuseTicks_ = 0;
}

void PlantingBomb::OnPlayerGone(MatchPlayer* player) {
    if (!IsMaster(app()) || status != PlantBombStatus::Hold) return;
    MatchPlayer* owner = currentOwner.get();
    // Another player's fall leaves the bomb alone. An empty owner goes on, because the carrier's
    // object has already vanished and the bomb would otherwise stay Hold with nobody.
    if (owner && owner != player) return;
    status = PlantBombStatus::Dropped;
    currentOwner.reset();
    // With the carrier gone, the bomb lands at the last position noted for them.
    transform().SetPosition(owner ? owner->transform().position() : lastCarrierPos_);
    MasterSendState();
}

// The master's step for a round in play: first the blast, then the work of the current holder.
// Planting and defusing both need an unbroken hold; each cancel starts them again from zero.
void PlantingBomb::MasterTick(double dt) {
    PlantBombManager* m = PlantBombManager::instance.get();
    if (!m || m->status() != PBSessionStatus::Playing || m->gameOver()) return;
    // The blast is checked before the defuse, so when both fall due in the same tick team B gets
    // the round.
    if (status == PlantBombStatus::Planted && !blastDone_ && Now(app()) - plantTime >= kBlastAfter) {
        blastDone_ = true;
        m->FinishRound(TeamID::TeamB);
        return;
    }
    if (holdingActor_ == 0) return;
    MatchPlayer* c = CharacterOfActor(match_->controller(), holdingActor_);
    // Frees the holder slot as well, so a player still pressing has to be accepted anew through a
    // repeated hold message.
    auto cancel = [&] {
        holdingActor_ = 0;
        plantHeld_ = defuseClock_ = 0;
        if (defuseTicks_ > 0) view_->Rpc("DefuseStateR", RpcTarget::All, int32_t(0), 0.0f);
        defuseTicks_ = 0;
    };
    if (!c || !c->IsAlive()) return cancel();
    if (status == PlantBombStatus::Hold && c == currentOwner.get() && c->team == TeamID::TeamB) {
        const int zone = ZoneAt(c->transform().position());
        // Stepping out of the zone loses the progress, even just before the end.
        if (zone < 0) return cancel();
        plantHeld_ += dt;
        view_->Rpc("PlantProgressR", RpcTarget::All, float(std::min(100.0, plantHeld_ / kPlantSeconds * 100)));
        if (plantHeld_ < kPlantSeconds) return;
        // The slot is freed before the state goes out, so the planter's held button isn't carried
        // over into the planted phase.
        holdingActor_ = 0;
        plantHeld_ = 0;
        status = PlantBombStatus::Planted;
        currentOwner.reset();
        plantTime = Now(app());
        plantZone = zone;
        transform().SetPosition(BombPlantZones[size_t(zone)].BombPlantPoint);
        MasterSendState();
        return;
    }
    if (status == PlantBombStatus::Planted && c->team == TeamID::TeamA &&
        glm::distance(c->transform().position(), transform().position()) < kTouchRadius + kCheckSlack) {
        defuseClock_ += dt;
        bool changed = false;
        // Defusing advances in whole steps, and the loop catches up after a long frame: 2.5 steps
        // of time add two ticks and leave half a step in the clock.
        while (defuseClock_ >= kDefuseStep) {
            defuseClock_ -= kDefuseStep;
            ++defuseTicks_;
            changed = true;
        }
        const double done = defuseTicks_ * kDefuseStep;
        // Sent when a step was completed, and also before the first one, so that clients learn of
        // the start at once and not a step later.
        if (changed || defuseTicks_ == 0)
            view_->Rpc("DefuseStateR", RpcTarget::All, c->viewId(), float(std::min(100.0, done / kDefuseSeconds * 100)));
        // The product of ticks and step can come out a hair under the full time through rounding;
        // the small margin keeps that from costing one more step.
        if (done + 1e-9 < kDefuseSeconds) return;
        holdingActor_ = 0;
        defuseTicks_ = 0;
        view_->Rpc("OnBombDiffusedR", RpcTarget::All);
        // The bomb stays Planted until the result message resets it. A blast falling due in
        // between changes nothing, as FinishRound accepts one result per round.
        m->FinishRound(TeamID::TeamA);
        return;
    }
    // Reached when the holder is neither the carrier nor a team A player close enough to a planted
    // bomb.
    cancel();
}

void PlantingBomb::Update() {
    engine::App& a = app();
    // A bomb that fell out of the map goes back to its start point.
    if (transform().position().y < kResetHeight) MasterReset();
    MatchPlayer* owner = currentOwner.get();
    // Noted on each client and not just on the master, so that whoever becomes master next knows
    // where to drop the bomb.
    if (status == PlantBombStatus::Hold && owner) lastCarrierPos_ = owner->transform().position();
    if (IsMaster(a)) {
        // Catches a carrier whose object vanished without a killed or disconnected event reaching
        // us.
        if (status == PlantBombStatus::Hold && !owner) OnPlayerGone(nullptr);
        MasterTick(a.time().deltaTime);
    }
    if (status == PlantBombStatus::Planted && !blastDone_ && Now(a) - plantTime >= kBlastAfter && !IsMaster(a)) {
        blastDone_ = true;
    }
    // Our own player: touch to pick up, hold the button to plant or defuse.
    GameController* gc = match_->controller();
    PlantBombManager* m = PlantBombManager::instance.get();
    MatchPlayer* us = gc ? gc->OurPlayer.get() : nullptr;
    if (!us || !m || m->status() != PBSessionStatus::Playing) return;
    const double t = a.time().time;
    const float near = glm::distance(us->transform().position(), transform().position());
    // Asking again is held to once in 0.3 s while we stand on the bomb, since the answer takes a
    // moment to arrive. A negative lastRequest_ means we haven't asked yet.
    if (us->IsAlive() && us->team == TeamID::TeamB && pickable() && near < kTouchRadius &&
        (lastRequest_ < 0 || t - lastRequest_ >= 0.3)) {
        lastRequest_ = t;
        view_->Rpc("PickUpBombR", RpcTarget::MasterClient, us->viewId());
    }
    // The button counts only where it can do something: for the carrier inside a zone, or for team
    // A beside the planted bomb. Walking away therefore reads as letting go.
    const bool held = BombInteractHeld.in(a) && us->IsAlive() &&
                      ((status == PlantBombStatus::Hold && owner == us && ZoneAt(us->transform().position()) >= 0) ||
                       (status == PlantBombStatus::Planted && us->team == TeamID::TeamA && near < kTouchRadius));
    // A change is sent at once, a steady hold every kHoldResend. Pressed at 10.0 and let go at
    // 10.7, it sends at 10.0, about 10.5 and 10.7.
    if (held != holdSent_ || (held && t - lastHoldSent_ >= kHoldResend)) {
        holdSent_ = held;
        lastHoldSent_ = t;
        view_->Rpc("BombHoldR", RpcTarget::MasterClient, held);
    }
}

// Each client places the carried bomb by its own copy of the carrier, so its position needs no
// messages while it is held.
void PlantingBomb::LateUpdate() {
    if (status != PlantBombStatus::Hold) return;
    if (MatchPlayer* owner = currentOwner.get()) transform().SetPosition(owner->transform().position() + kCarryOffset);
}

// ---------------------------------------------------------------- PlantBombManager

void PlantBombManager::Awake() {
    match_ = &MatchContext::Of(app());
    instance.Set(this);
    view_ = GetComponent<net::NetworkView>();
    view_->OnRpc("StartPlantBombGameR", Sender::MasterClient, [] { PlantBombSessionStarted->Invoke(); });
    view_->OnRpc("SessionFinishedR", Sender::MasterClient, [this](uint8_t w, uint8_t a, uint8_t b) { OnSessionFinished(w, a, b); });
    view_->OnRpc("OnBombDiffusedR", Sender::MasterClient, [] { PlantingBomb::DiffuseFinished->Invoke(); });
    events_.Add(*GameController::PlayerJoined, [this](PlayerRef p) { OnPlayerJoined(p.get()); });
    events_.Add(*MultiplayerController::MasterClientSwitched, [this] { OnMasterSwitched(); });
    // Room properties bring the start time and scores to each client. The direct ReadRoom below
    // covers what was set before we subscribed, as for a late joiner.
    if (net::NetSession* s = app().GetSystem<net::NetSession>())
        events_.Add(s->RoomPropertiesChanged, [this](const net::Table&, int32_t) { ReadRoom(); });
    ReadRoom();
}

void PlantBombManager::OnDestroy() {
    events_.Clear();
    instance.Release(this);
}

// Read from the room at each call and not kept here, so it survives a change of master. A missing,
// wrongly typed or out-of-range value counts as None.
PBSessionStatus PlantBombManager::status() const {
    net::NetSession* s = app().GetSystem<net::NetSession>();
    if (!s || !s->inRoom()) return PBSessionStatus::None;
    auto it = s->room().props.find(RoomProps::kBombSessionStatus);
    const uint8_t* v = it == s->room().props.end() ? nullptr : it->second.AsU8();
    return v && *v <= uint8_t(PBSessionStatus::Finished) ? PBSessionStatus(*v) : PBSessionStatus::None;
}

// The full duration until a round has begun, then what remains of it: started at 100 and now 130,
// it is raundDuration less 30, and not below 0.
double PlantBombManager::TimeLeft() const {
    if (status() != PBSessionStatus::Playing || sessionStartTime < 0) return raundDuration;
    return std::max(0.0, sessionStartTime - Now(app()) + raundDuration);
}

// A property that is missing or has another type leaves the old value in place, so a partly filled
// room is fine.
void PlantBombManager::ReadRoom() {
    net::NetSession* s = app().GetSystem<net::NetSession>();
    if (!s || !s->inRoom()) return;
    const net::Table& props = s->room().props;
    if (auto it = props.find(RoomProps::kBombRoundStartTime); it != props.end())
        if (const double* v = it->second.AsF64()) sessionStartTime = *v;
    uint8_t a = teamAscore, b = teamBscore;
    if (auto it = props.find(RoomProps::kTeamARounds); it != props.end())
        if (const uint8_t* v = it->second.AsU8()) a = *v;
    if (auto it = props.find(RoomProps::kTeamBRounds); it != props.end())
        if (const uint8_t* v = it->second.AsU8()) b = *v;
    if (a != teamAscore || b != teamBscore) {
        teamAscore = a;
        teamBscore = b;
        ScoreUpdated->Invoke(a, b);
    }
    // The room's scores may arrive before the result: whichever comes first ends the match.
    if (a >= MAXScoreForGameWin || b >= MAXScoreForGameWin) EndGame();
}

// Can be reached from the room's scores and from the result message, in either order; gameOver_
// lets the first through, so the outcome is published and paid once.
void PlantBombManager::EndGame() {
    if (gameOver_) return;
    gameOver_ = true;
    const uint8_t a = teamAscore, b = teamBscore;
    // Called only when one team has the winning score, so if it isn't A it is B.
    winnerTeam = a >= MAXScoreForGameWin ? TeamID::TeamA : TeamID::TeamB;
    if (PlantingBomb* bomb = PlantingBomb::instance.get()) bomb->MasterReset();
    GameFinished->Invoke(winnerTeam);
    if (net::NetSession* s = app().GetSystem<net::NetSession>(); s && IsMaster(app()) && s->inRoom() && s->room().open)
        s->client().SetRoomSettings(std::nullopt, false, std::nullopt);
    ModeOutcome outcome;
    outcome.mode = GameMode::PlantBomb;
    outcome.winner = winnerTeam;
    outcome.teamA = a;
    outcome.teamB = b;
    GameController* gc = match_->controller();
    MatchPlayer* us = gc ? gc->OurPlayer.get() : nullptr;
    // Without a character of our own this counts as lost, and the loser's reward applies.
    outcome.localWon = us && us->team == winnerTeam;
    const ModeRewards::Amount reward = ModeRewards::PlantBomb(outcome.localWon);
    outcome.coins = reward.coins;
    outcome.exp = reward.exp;
    ModeOutcomes::Publish(outcome);
}

void PlantBombManager::OnPlayerJoined(MatchPlayer* player) {
    engine::App& a = app();
    net::NetSession* s = a.GetSystem<net::NetSession>();
    if (!IsMaster(a) || !s || !s->inRoom() || !player) return;
    if (player->ownerActor() != s->selfActor())
        if (PlantingBomb* bomb = PlantingBomb::instance.get()) bomb->SendStateTo(player->ownerActor());
    // The first join seen by the master only marks the room as Waiting. The check for enough
    // players comes with a later join or a change of master.
    if (!s->room().props.count(RoomProps::kBombSessionStatus)) {
        s->client().SetRoomProperties({{RoomProps::kBombSessionStatus, net::Value(uint8_t(PBSessionStatus::Waiting))}});
        return;
    }
    OnMasterSwitched();
}

// Also serves as the start check after a join. A round already Playing needs nothing here: its
// start time is in the room and the new master's Update goes on from it.
void PlantBombManager::OnMasterSwitched() {
    engine::App& a = app();
    net::NetSession* s = a.GetSystem<net::NetSession>();
    GameController* gc = match_->controller();
    if (!IsMaster(a) || !s || !s->inRoom() || !gc || gameOver_) return;
    const PBSessionStatus st = status();
    // One player fewer than minPlayersCount is enough: a value of 3 starts with two live players.
    if ((st == PBSessionStatus::None || st == PBSessionStatus::Waiting) &&
        int(gc->LivePlayers().size()) >= minPlayersCount - 1) {
        view_->Rpc("StartPlantBombGameR", RpcTarget::All);
        StartRound();
    } else if (st == PBSessionStatus::Finished && !nextRoundPending_) {
        // The last master left between rounds: the next one starts from "sstat".
        nextRoundPending_ = true;
        // `this` is passed as an argument and not captured: the lambda object is gone after the
        // first wait, while a coroutine keeps its parameters.
        StartRoutine([](PlantBombManager* self) -> engine::Routine {
            co_await engine::WaitSeconds(1);
            self->nextRoundPending_ = false;
            // Looked at again after the wait, because NextRoundRoutine may have started the round
            // in the meantime.
            if (self->status() == PBSessionStatus::Finished && !self->gameOver_) self->StartRound();
        }(this));
    }
}

// Time and status go out in one write, so nobody sees Playing with the start time of the previous
// round. sessionStartTime itself changes in ReadRoom.
void PlantBombManager::StartRound() {
    net::NetSession* s = app().GetSystem<net::NetSession>();
    if (!IsMaster(app()) || !s || !s->inRoom()) return;
    s->client().SetRoomProperties({{RoomProps::kBombRoundStartTime, net::Value(Now(app()))},
                                   {RoomProps::kBombSessionStatus, net::Value(uint8_t(PBSessionStatus::Playing))}});
}

void PlantBombManager::Update() {
    // The round clock: time up with the bomb not planted is team A's round.
    if (!IsMaster(app()) || gameOver_ || status() != PBSessionStatus::Playing || sessionStartTime < 0) return;
    PlantingBomb* bomb = PlantingBomb::instance.get();
    // Once planted, the fuse decides the round and the clock no longer matters.
    if (bomb && bomb->status == PlantBombStatus::Planted) return;
    if (TimeLeft() <= 0) FinishRound(TeamID::TeamA);
}

void PlantBombManager::FinishRound(TeamID winner) {
    net::NetSession* s = app().GetSystem<net::NetSession>();
    if (!IsMaster(app()) || !s || !s->inRoom() || gameOver_) return;
    // Decided once: only while the round is played, and Finished is written first.
    if (status() != PBSessionStatus::Playing || finishedRound_ == sessionStartTime) return;
    // The start time serves as the round's identity. It blocks a second result for the same round
    // even while the room still reads Playing.
    finishedRound_ = sessionStartTime;
    // The comparison adds 1 for the winner and 0 for the other: 2 : 1 with team B winning becomes
    // 2 : 2. The members stay as they are until the room or the result message brings the new
    // pair.
    const uint8_t a = uint8_t(teamAscore + (winner == TeamID::TeamA));
    const uint8_t b = uint8_t(teamBscore + (winner == TeamID::TeamB));
    s->client().SetRoomProperties({{RoomProps::kTeamARounds, net::Value(a)},
                                   {RoomProps::kTeamBRounds, net::Value(b)},
                                   {RoomProps::kBombSessionStatus, net::Value(uint8_t(PBSessionStatus::Finished))}});
    view_->Rpc("SessionFinishedR", RpcTarget::All, uint8_t(winner), a, b);
}

void PlantBombManager::OnSessionFinished(uint8_t w, uint8_t a, uint8_t b) {
    // The room's scores may have ended the match already; then this late message must not start
    // another round.
    if (gameOver_) return;
    const TeamID winner = TeamID(w);
    teamAscore = a;
    teamBscore = b;
    ScoreUpdated->Invoke(a, b);
    app().log().Debug(fmt::format("session finished {0} , {1} , {2}", ToString(winner), int(a), int(b)));
    if (PlantingBomb* bomb = PlantingBomb::instance.get()) bomb->MasterReset();
    if (a >= MAXScoreForGameWin || b >= MAXScoreForGameWin) return EndGame();
    SessionFinished->Invoke(winner);
    // Started on all clients, since each one puts its own character back; only the master goes on
    // to start the round.
    StartRoutine(NextRoundRoutine(IsMaster(app())));
}

engine::Routine PlantBombManager::NextRoundRoutine(bool /*master*/) {
    co_await engine::WaitSeconds(0.35);
    co_await engine::WaitSeconds(1.85);
    // The fallen respawn and the living are moved, about 2.2 s after the result and 1 s before the
    // next start.
    if (CharacterMotor* us = OurCharacter()) {
        if (!us->IsAlive())
            us->health().Respawn();
        else
            us->GoToSpawnPoint();
    }
    co_await engine::WaitSeconds(1);
    // The master is looked up now and not taken from the parameter, as it may have changed during
    // the 3.2 s of waiting.
    if (IsMaster(app()) && status() == PBSessionStatus::Finished && !gameOver_) StartRound();
}

// ---------------------------------------------------------------- the map's objects

bool AddPlantBomb(engine::App& app) {
    engine::App::Scope scope(app);
    const std::vector<glm::vec3> start = MapPointsOf(app, "BombStartPoint"), zones = MapPointsOf(app, "BombPlantZones");
    // Checked before anything is created, so a map without these points is left as it was.
    if (start.empty() || zones.empty()) {
        app.log().Error("plant the bomb: the map has no bomb start point or plant zones");
        return false;
    }
    engine::GameObject* root = app.world().Create("PlantBombManager");
    // The view goes on first, because the manager's Awake fetches it to register its handlers.
    root->AddComponent<net::NetworkView>(PlantBombManager::kSceneViewId);
    root->AddComponent<PlantBombManager>();
    std::vector<BombPlantZone> sites;
    for (size_t i = 0; i < zones.size(); ++i) {
        BombPlantZone z;
        // Sites alternate between the two ids: zones 0 and 2 get id 0, zones 1 and 3 get id 1. The
        // bomb's plantZone is the index in the list, not this id.
        z.suteId = BombPlantSiteId(i % 2);
        z.BombPlantPoint = zones[i];
        sites.push_back(z);
        // The site: a red-striped square on the floor.
        engine::GameObject* mark = app.world().Create("BombPlantZone");
        mark->SetTag("BombPlantZone");
        mark->transform().SetPosition(zones[i]);
        Piece(*mark, engine::MeshShape::Cylinder, {0, -0.45f, 0}, {2 * BombPlantZone::kRadius, 0.05f, 2 * BombPlantZone::kRadius},
              {0.75f, 0.15f, 0.1f, 1});
        Piece(*mark, engine::MeshShape::Cylinder, {0, -0.43f, 0}, {1.2f * BombPlantZone::kRadius, 0.05f, 1.2f * BombPlantZone::kRadius},
              {0.95f, 0.85f, 0.2f, 1});
    }
    engine::GameObject* obj = app.world().Create("PlantingBomb");
    obj->AddComponent<net::NetworkView>(PlantingBomb::kSceneViewId);
    // The bomb: a dark block with a red light.
    Piece(*obj, engine::MeshShape::Box, {0, 0, 0}, {0.45f, 0.2f, 0.3f}, {0.2f, 0.22f, 0.18f, 1});
    Piece(*obj, engine::MeshShape::Sphere, {0.12f, 0.12f, 0}, {0.07f, 0.07f, 0.07f}, {1, 0.1f, 0.05f, 1});
    obj->SetActive(false);  // the points must be known before Awake
    auto* bomb = obj->AddComponent<PlantingBomb>();
    // Only the first start point is used, even if the map has more.
    bomb->bombStartPoint = start[0];
    bomb->BombPlantZones = sites;
    obj->SetActive(true);
    return true;
}

}  // namespace game
