/*
 * Runs capture the flag: two cases that can be carried off, and a manager that keeps the score.
 * Clients detect touches and arrivals for their own player and send a request; the master checks
 * it against its own state and broadcasts the result, which each client then applies. Drop
 * timeouts need no message, because clients measure them from the same server time. The start of
 * the game is kept as a room property, so later arrivals and a new master can see it.
 * AddCaptureFlag builds the objects, and its order of steps matters to Awake.
 */
#include "game/modes/CaptureFlag.h"

#include <algorithm>
#include <cmath>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/MeshRenderer.h"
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

net::NetSession* Session() { return net::NetSession::Get(); }
bool IsMaster() {
    net::NetSession* s = Session();
    return s && s->isMasterClient();
}
// Reads the server clock of the given app, the clock that drop times are stamped with.
double Now(engine::App& app) { return GameController::serverTime.in(app); }

// Where a carried case sits: on the carrier's back, a little above the waist.
constexpr glm::vec3 kCarryOffset{0, 1.1f, 0};

// Adds one coloured shape as a child of root, with position and size in the root's local space, so
// it moves along with a carried case.
void Piece(engine::GameObject& root, engine::MeshShape shape, glm::vec3 pos, glm::vec3 size, glm::vec4 color) {
    engine::GameObject* o = root.world().Create("Piece", &root);
    o->transform().SetLocalPosition(pos);
    o->transform().SetLocalScale(size);
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->shape = shape;
    r->color = color;
}

}  // namespace

const char* ToString(CaseState state) {
    switch (state) {
        case CaseState::AtBase: return "AtBase";
        case CaseState::Captured: return "Captured";
        case CaseState::Dropped: return "Dropped";
    }
    return "?";
}

// ---------------------------------------------------------------- SecretCase

void SecretCase::Awake() {
    // The network view must already be on the object, since its handlers are registered here
    // without a null check.
    match_ = &MatchContext::Of(app());
    view_ = GetComponent<net::NetworkView>();
    // A player asks the master for the case; only the master's word moves it.
    view_->OnRpc("PickUpR", Sender::Anyone, [this](int32_t viewId) { OnPickUpRequest(viewId); });
    view_->OnRpc("SetOwnerR", Sender::MasterClient, [this](int32_t viewId) { OnSetOwner(viewId); });
    view_->OnRpc("DropR", Sender::MasterClient, [this](double time, float x, float y, float z) {
        OnDrop(time, {x, y, z});
    });
    // The snapshot a newcomer gets from SendStateTo. A carrier id of 0 or more means the case is
    // held; otherwise the age of the drop decides. A case at its base is sent with drop time
    // -1000, too old for the test as long as kDropPeriod is shorter than that age, so it stays at
    // its start position.
    view_->OnRpc("UpdateStateR", Sender::MasterClient,
                 [this](int32_t carrier, double dropTime, float x, float y, float z) {
                     if (carrier >= 0) {
                         OnSetOwner(carrier);
                     } else if (Now(app()) - dropTime < kDropPeriod) {
                         OnDrop(dropTime, {x, y, z});  // the countdown goes on where it was
                     }
                 });
    // startPos must have been filled in before Awake runs.
    Place(startPos);
}

void SecretCase::OnDestroy() {}

// Gives the elapsed share of the drop period: 0 at the drop, 0.5 halfway, 1 when the case is due
// back. The clamp also covers a local clock slightly behind the drop time.
float SecretCase::dropFill() const {
    if (caseState != CaseState::Dropped) return 0;
    return float(std::clamp((Now(app()) - phDropTime) / kDropPeriod, 0.0, 1.0));
}

void SecretCase::Place(glm::vec3 position) { transform().SetPosition(position); }

// Update calls this every frame while our player touches the case, so requests are spaced by
// kRequestEvery. A negative lastRequest_ means none has been sent yet.
void SecretCase::RequestPickUp(MatchPlayer& player) {
    if (!pickable()) return;
    const double t = app().time().time;
    if (lastRequest_ >= 0 && t - lastRequest_ < kRequestEvery) return;
    lastRequest_ = t;
    view_->Rpc("PickUpR", RpcTarget::MasterClient, player.viewId());
}

// The master's side of a pick-up. It repeats the client's conditions on its own data, since a
// request may be outdated on arrival. Requests before the game has started or while a win is being
// shown are dropped without an answer.
void SecretCase::OnPickUpRequest(int32_t viewId) {
    if (!IsMaster()) return;
    CaptureFlagManager* manager = CaptureFlagManager::instance.get();
    GameController* gc = match_->controller();
    if (!manager || !gc || !manager->isInitialized() || manager->winPending()) return;
    // First come, first served: the first request turns the case Captured at once here, so
    // a second one in the same moment finds it taken.
    if (!pickable()) return;
    CharacterMotor* c = CharacterByViewId(gc, viewId);
    // The sender must own the character it names, so one client cannot pick up for another.
    if (!c || !c->IsAlive() || c->ownerActor() != view_->rpcSender()) return;
    // A team cannot take its own case, and a character without one of the two teams cannot take
    // either.
    if (c->team == team() || (c->team != TeamID::TeamA && c->team != TeamID::TeamB)) return;
    // Wider than the client's own touch test by kCheckSlack, because the character's position here
    // can differ a little from the one its client saw.
    if (glm::distance(c->transform().position(), transform().position()) > kTouchRadius + kCheckSlack) return;
    view_->Rpc("SetOwnerR", RpcTarget::All, viewId);
}

// Applies the master's decision on each client. A view id that matches no player here leaves the
// case unchanged.
void SecretCase::OnSetOwner(int32_t viewId) {
    GameController* gc = match_->controller();
    MatchPlayer* carrier = gc ? gc->GetPlayerByPVID(viewId) : nullptr;
    if (!carrier) return;
    currentOwner = PlayerRef(carrier);
    caseState = CaseState::Captured;
    // Filled in at once, so there is a place to drop the case even if the carrier vanishes before
    // the next Update.
    lastCarrierPos_ = carrier->transform().position();
    if (CaptureFlagManager* m = CaptureFlagManager::instance.get()) m->FlagCaptured->Invoke(this);
}

// Called from OnPlayerGone and from Update; once the case is no longer Captured, a further call
// does nothing. The server time travels with the message, so every client's countdown ends at the
// same moment.
void SecretCase::MasterDrop(glm::vec3 where) {
    if (!IsMaster() || caseState != CaseState::Captured) return;
    view_->Rpc("DropR", RpcTarget::All, Now(app()), where.x, where.y, where.z);
}

// Goes to a single player and sends nothing when this client is not the master. The carrier id is
// -1 when nobody holds the case, and the drop time is real only for a dropped case; UpdateStateR
// tells the three states apart by these two values.
void SecretCase::SendStateTo(int32_t actor) {
    if (!IsMaster()) return;
    MatchPlayer* carrier = caseState == CaseState::Captured ? currentOwner.get() : nullptr;
    const glm::vec3 p = transform().position();
    view_->Rpc("UpdateStateR", net::RpcRecipient::Player(actor), carrier ? carrier->viewId() : int32_t(-1),
               caseState == CaseState::Dropped ? phDropTime : -1000.0, p.x, p.y, p.z);
}

// Serves both a fresh drop and the snapshot for a newcomer, so the time is taken from the message
// and not from the local clock.
void SecretCase::OnDrop(double time, glm::vec3 where) {
    phDropTime = time;
    currentOwner.reset();
    caseState = CaseState::Dropped;
    Place(where);
    FlagDropped->Invoke(this);
}

// Purely local and sends nothing: each caller runs on every client, either by the shared drop time
// or after a broadcast.
void SecretCase::ResetCase() {
    currentOwner.reset();
    caseState = CaseState::AtBase;
    phDropTime = -1000;
    Place(startPos);
    if (CaptureFlagManager* m = CaptureFlagManager::instance.get()) m->FlagReturned->Invoke(this);
}

void SecretCase::Update() {
    CaptureFlagManager* manager = CaptureFlagManager::instance.get();
    GameController* gc = match_->controller();
    if (!manager || !gc) return;
    // Tested before the state, so a case that ends up below the map goes home even while it is
    // being carried.
    if (transform().position().y < kResetHeight) {
        ResetCase();
        return;
    }
    if (caseState == CaseState::Captured) {
        MatchPlayer* carrier = currentOwner.get();
        // Refreshed every frame the carrier can be found, which makes it the drop point once the
        // handle no longer resolves.
        if (carrier) lastCarrierPos_ = carrier->transform().position();
        // A carrier that left (or a handle gone stale) leaves the case where it was last seen.
        if (!carrier && IsMaster()) MasterDrop(lastCarrierPos_);
        // Our own carrier at its team's base secures the case.
        if (carrier && carrier == gc->OurPlayer.get() && carrier->IsAlive()) {
            // The goal is the other case's start position: whoever carries CaseA brings it to
            // where CaseB began. As startPos is used and not the current position, a team can
            // score while its own case is away.
            const SecretCase* home = manager->GetSecretCase(caseId == SecretCaseID::CaseA ? SecretCaseID::CaseB : SecretCaseID::CaseA);
            if (home && glm::distance(carrier->transform().position(), home->startPos) < kBaseRadius)
                manager->RequestSecure(caseId);
        }
        return;
    }
    // Each client ends the drop by itself. FlagReturnedAfterDrop comes in addition to the
    // FlagReturned that ResetCase raises, so listeners can tell a timeout from other returns.
    if (caseState == CaseState::Dropped && Now(app()) - phDropTime >= kDropPeriod) {
        ResetCase();
        FlagReturnedAfterDrop->Invoke(this);
        return;
    }
    // Our own living enemy of this case touching it asks for it.
    MatchPlayer* us = gc->OurPlayer.get();
    // Looks only at our own player; other players' touches are reported by their own clients.
    if (manager->isInitialized() && us && us->IsAlive() && us->team != team() &&
        (us->team == TeamID::TeamA || us->team == TeamID::TeamB) &&
        glm::distance(us->transform().position(), transform().position()) < kTouchRadius)
        RequestPickUp(*us);
}

// Follows the carrier after the Update pass, so the case sits at this frame's position and does
// not trail behind.
void SecretCase::LateUpdate() {
    if (caseState != CaseState::Captured) return;
    if (MatchPlayer* carrier = currentOwner.get()) Place(carrier->transform().position() + kCarryOffset);
}

// ---------------------------------------------------------------- CaptureFlagManager

void CaptureFlagManager::Awake() {
    match_ = &MatchContext::Of(app());
    instance.Set(this);
    view_ = GetComponent<net::NetworkView>();
    view_->OnRpc("UpdScoresR", Sender::MasterClient, [this](uint8_t a, uint8_t b) { OnScores(a, b); });
    view_->OnRpc("StartCFGame", Sender::MasterClient, [] { CaptureFlagGameSessionStarted->Invoke(); });
    // The carrier's client asks; the master checks the claim and tells everyone.
    view_->OnRpc("OnFlagSecuredR", Sender::Anyone, [this](uint8_t id) { OnSecureRequest(id, view_->rpcSender()); });
    view_->OnRpc("CaseSecuredR", Sender::MasterClient, [this](uint8_t id) { OnSecured(id); });
    events_.Add(*GameController::PlayerJoined, [this](PlayerRef p) { OnPlayerJoined(p.get()); });
    events_.Add(*GameController::PlayerKilled, [this](PlayerRef p) { OnPlayerGone(p.get()); });
    events_.Add(*GameController::PlayerDisconnected, [this](PlayerRef p) { OnPlayerGone(p.get()); });
    // The old master may have left before sending a score or starting the game, so its successor
    // does both again. CheckStart does nothing if the game is already marked as started.
    events_.Add(*MultiplayerController::MasterClientSwitched, [this] {
        if (!IsMaster()) return;
        SendScores();
        CheckStart();
    });
}

void CaptureFlagManager::OnDestroy() {
    events_.Clear();
    instance.Release(this);
}

void CaptureFlagManager::Update() {}

// Reads the room and not a member, so the answer is right for late joiners and for a new master.
// Only the presence of the property counts, not its value.
bool CaptureFlagManager::isInitialized() const {
    net::NetSession* s = app().GetSystem<net::NetSession>();
    return s && s->inRoom() && s->room().props.count(RoomProps::kCaptureFlagStarted) != 0;
}

void CaptureFlagManager::SendScores() {
    if (IsMaster()) view_->Rpc("UpdScoresR", RpcTarget::All, teamAscore, teamBscore);
}

// Runs on the master for each arrival. The score goes to everyone, while the state of the cases is
// sent to the newcomer alone.
void CaptureFlagManager::OnPlayerJoined(MatchPlayer* player) {
    if (!IsMaster() || !player) return;
    SendScores();
    CheckStart();
    // The newcomer learns how the cases lie (ours has nobody to tell).
    if (player->ownerActor() != Session()->selfActor())
        for (auto& c : cases)
            if (SecretCase* sc = c.get()) sc->SendStateTo(player->ownerActor());
}

// The property doubles as a latch: once it is in the room, isInitialized stops any further start.
void CaptureFlagManager::CheckStart() {
    GameController* gc = match_->controller();
    net::NetSession* s = Session();
    if (!IsMaster() || !gc || !s || !s->inRoom() || isInitialized()) return;
    if (int(gc->LivePlayers().size()) < minPlayersCount - 1) return;
    // The property informs those who join later, the call those who are present now.
    s->client().SetRoomProperties({{RoomProps::kCaptureFlagStarted, net::Value(uint8_t(1))}});
    view_->Rpc("StartCFGame", RpcTarget::All);
}

// Handles a death and a departure alike. A carrier that no longer resolves also counts as gone;
// its case is then dropped where it lies.
void CaptureFlagManager::OnPlayerGone(MatchPlayer* player) {
    if (!IsMaster()) return;
    for (auto& c : cases) {
        SecretCase* sc = c.get();
        if (!sc || sc->caseState != CaseState::Captured) continue;
        MatchPlayer* carrier = sc->currentOwner.get();
        if (!carrier || carrier == player) sc->MasterDrop(carrier ? carrier->transform().position() : sc->transform().position());
    }
}

// One timer serves both cases. Update asks every frame while the carrier stands at its base, so it
// holds the requests back as RequestPickUp does.
void CaptureFlagManager::RequestSecure(SecretCaseID id) {
    const double t = app().time().time;
    if (lastSecureRequest_ >= 0 && t - lastSecureRequest_ < SecretCase::kRequestEvery) return;
    lastSecureRequest_ = t;
    view_->Rpc("OnFlagSecuredR", RpcTarget::MasterClient, uint8_t(id));
}

// The master's check of a claimed capture. The id comes from another client, so it is tested
// before it becomes a SecretCaseID, and nothing scores while a win is pending.
void CaptureFlagManager::OnSecureRequest(uint8_t id, int32_t sender) {
    if (!IsMaster() || id > 1 || winPending_) return;
    SecretCase* sc = GetSecretCase(SecretCaseID(id));
    if (!sc || sc->caseState != CaseState::Captured) return;
    MatchPlayer* carrier = sc->currentOwner.get();
    // Only the carrier's own client may claim it, for a carrier of the other team, at home.
    if (!carrier || carrier->ownerActor() != sender || carrier->team == sc->team()) return;
    // With ids 0 and 1, 1 - id names the other case, whose start is the carrier's base.
    const SecretCase* home = GetSecretCase(SecretCaseID(1 - id));
    if (home && glm::distance(carrier->transform().position(), home->startPos) > SecretCase::kBaseRadius + SecretCase::kCheckSlack) {
        app().log().Warning("OnFlagSecuredR refused: the carrier is not at its base");
        return;
    }
    app().log().Debug("OnFlagSecuredR");
    // CaseB belongs to team B, so bringing it home scores for team A. The score is one byte and
    // stops at 255 instead of wrapping to 0.
    if (SecretCaseID(id) == SecretCaseID::CaseB)
        teamAscore = uint8_t(std::min(255, teamAscore + 1));
    else
        teamBscore = uint8_t(std::min(255, teamBscore + 1));
    // Sent before the score, so the case is back at its base before a winning score starts
    // WinRoutine.
    view_->Rpc("CaseSecuredR", RpcTarget::All, id);
    SendScores();
}

void CaptureFlagManager::OnSecured(uint8_t id) {
    if (id > 1) return;
    SecretCase* sc = GetSecretCase(SecretCaseID(id));
    if (!sc) return;
    sc->ResetCase();
    FlagSecured->Invoke(sc);
}

// Takes over the master's score and detects the win on each client. Say the limit is 3: 2-1 is
// just shown, 3-1 starts WinRoutine, and a second 3-1, such as one sent for a newcomer, is
// ignored. A score below the limit clears winHandled_, so the next round can be won.
void CaptureFlagManager::OnScores(uint8_t a, uint8_t b) {
    const bool over = a >= maxSecretsCount || b >= maxSecretsCount;
    // A win is handled once: a late copy of the winning points changes nothing.
    if (winHandled_ && over) return;
    if (!over) winHandled_ = false;
    teamAscore = a;
    teamBscore = b;
    ScoreUpdated->Invoke(a, b);
    if (!over) return;
    // The two flags end differently: winPending_ blocks pick-ups and captures until WinRoutine has
    // finished, while winHandled_ lasts until a score below the limit arrives.
    winHandled_ = winPending_ = true;
    StartRoutine(WinRoutine(a >= maxSecretsCount ? TeamID::TeamA : TeamID::TeamB));
}

// Runs on each client separately. The cases go home at once, then the result is published and the
// match finished after kWinDelay.
engine::Routine CaptureFlagManager::WinRoutine(TeamID winner) {
    app().log().Debug("GameCompleted " + ToString(winner));
    for (auto& c : cases)
        if (SecretCase* sc = c.get()) sc->ResetCase();
    co_await engine::WaitSeconds(kWinDelay);
    ModeOutcome outcome;
    outcome.mode = GameMode::CaptureFlag;
    outcome.teamA = teamAscore;
    outcome.teamB = teamBscore;
    outcome.winner = teamAscore > teamBscore ? TeamID::TeamA : TeamID::TeamB;
    GameController* gc = match_->controller();
    MatchPlayer* us = gc ? gc->OurPlayer.get() : nullptr;
    outcome.localWon = us && us->team == outcome.winner;
    const ModeRewards::Amount reward = ModeRewards::CaptureFlag(outcome.localWon);
    outcome.coins = reward.coins;
    outcome.exp = reward.exp;
    // Known before the match's end, which opens the results table that shows it.
    ModeOutcomes::Publish(outcome);
    if (gc) gc->CaptureFlagMatchFinished();
    // The final score stays up for this long. The reset afterwards is local, as each client that
    // saw the win runs its own copy, and clearing winPending_ reopens play.
    co_await engine::WaitSeconds(kResetDelay);
    teamAscore = teamBscore = 0;
    winPending_ = false;
    ScoreUpdated->Invoke(0, 0);
}

// ---------------------------------------------------------------- the map's objects

bool AddCaptureFlag(engine::App& app) {
    engine::App::Scope scope(app);
    const std::vector<glm::vec3> a = MapPointsOf(app, "FlagBaseA"), b = MapPointsOf(app, "FlagBaseB");
    if (a.empty() || b.empty()) {
        app.log().Error("capture the flag: the map has no flag bases");
        return false;
    }
    engine::GameObject* root = app.world().Create("CaptureFlagManager");
    // The view goes on before the manager, whose Awake fetches it and registers calls on it. The
    // cases below follow the same order.
    root->AddComponent<net::NetworkView>(CaptureFlagManager::kSceneViewId);
    auto* manager = root->AddComponent<CaptureFlagManager>();
    GameController* gc = MatchContext::Of(app).controller();
    // The index stands for the team and for the case: 0 is team A with CaseA, 1 is team B with
    // CaseB. Only the first map point of each base is used.
    for (int i = 0; i < 2; ++i) {
        const glm::vec3 base = i == 0 ? a[0] : b[0];
        const TeamID team = i == 0 ? TeamID::TeamA : TeamID::TeamB;
        const glm::vec4 color = gc ? gc->GetTeamColor(team) : glm::vec4(1);
        // The base: a flat ring in the team's colour.
        engine::GameObject* pad = app.world().Create(i == 0 ? "CaseABase" : "CaseBBase");
        pad->transform().SetPosition(base);
        // Scaled to twice kBaseRadius, the same radius that the securing test measures from the
        // base.
        Piece(*pad, engine::MeshShape::Cylinder, {0, -0.45f, 0}, {2 * SecretCase::kBaseRadius, 0.06f, 2 * SecretCase::kBaseRadius},
              glm::vec4(glm::vec3(color) * 0.7f, 1));
        engine::GameObject* obj = app.world().Create(i == 0 ? "CaseA" : "CaseB");
        obj->SetTag(i == 0 ? "CaseA" : "CaseB");
        obj->AddComponent<net::NetworkView>(i == 0 ? SecretCase::kSceneViewIdA : SecretCase::kSceneViewIdB);
        // The case: a briefcase in the team's colour with a dark handle.
        Piece(*obj, engine::MeshShape::Box, {0, 0, 0}, {0.6f, 0.42f, 0.16f}, color);
        Piece(*obj, engine::MeshShape::Box, {0, 0.26f, 0}, {0.22f, 0.06f, 0.05f}, {0.1f, 0.1f, 0.1f, 1});
        auto* sc = obj->GetComponent<SecretCase>();
        if (!sc) {
            obj->SetActive(false);  // the start position must be known before Awake
            sc = obj->AddComponent<SecretCase>();
            sc->caseId = SecretCaseID(i);
            sc->startPos = base;
            // Awake runs on activation, with the view, id and start position all in place.
            obj->SetActive(true);
        }
        manager->Register(*sc);
    }
    return true;
}

}  // namespace game
