/*
 * Keeps the number of computer players in a room at what the room asks for. Once a second the
 * master compares the wanted number, limited by free seats, with the characters present, and adds
 * or removes at most one. The wanted number lives in a room property, so a new master reads the
 * same value and carries on. Separately, every client gives computer characters their PlayerBot,
 * both those found at start and those that join later.
 */
#include "game/enemies/BotRoster.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/Random.h"
#include "game/character/CharacterMotor.h"
#include "game/character/Characters.h"
#include "game/character/ComputerPlayer.h"
#include "game/economy/DataModel.h"
#include "game/enemies/PlayerBot.h"
#include "game/match/ArenaScript.h"
#include "game/match/GameConfigData.h"
#include "game/match/GameController.h"
#include "game/match/MatchContext.h"
#include "net/client/NetSession.h"
#include "net/client/NetworkView.h"

namespace game {

namespace {

// AddBot takes the first name here that no present bot uses, so a departed bot's name becomes free
// again.
const char* const kNames[] = {"Bot Ada",   "Bot Boris", "Bot Cleo",  "Bot Dmitri", "Bot Elsa", "Bot Felix",
                              "Bot Greta", "Bot Hugo",  "Bot Ines",  "Bot Jonas",  "Bot Kira", "Bot Lev",
                              "Bot Mira",  "Bot Nils",  "Bot Olga",  "Bot Pavel",  "Bot Rosa", "Bot Sven",
                              "Bot Tanya"};

bool TeamMode(GameMode m) {
    return m == GameMode::TeamFight || m == GameMode::CaptureFlag || m == GameMode::PlantBomb;
}

// Battle royale has its own lobby and last-alive rules, which computer players do not join.
bool BotsPlay(GameMode m) { return m != GameMode::BattleRoyalePvP && m != GameMode::BattleRoyaleTeams; }

}  // namespace

void BotRoster::Awake() {
    match_ = &MatchContext::Of(app());
    events_.Add(*GameController::PlayerJoined, [this](PlayerRef p) {
        if (CharacterMotor* c = AsCharacter(p.get())) Adopt(c);
    });
}

void BotRoster::Start() {
    // Characters that joined before the subscription are picked up here. Adopt adds nothing the
    // second time, so meeting one by both routes is harmless.
    for (CharacterMotor* c : RoomCharacters(match_->controller())) Adopt(c);
    InvokeRepeating([this] { Check(); }, kCheckSeconds, kCheckSeconds);
}

void BotRoster::OnDestroy() { events_.Clear(); }

void BotRoster::Adopt(CharacterMotor* character) {
    if (character->GetComponent<ComputerPlayer>() && !character->GetComponent<PlayerBot>())
        character->gameObject().AddComponent<PlayerBot>();
}

std::vector<CharacterMotor*> BotRoster::Bots() const {
    std::vector<CharacterMotor*> bots;
    for (CharacterMotor* c : RoomCharacters(match_->controller()))
        if (c->GetComponent<ComputerPlayer>()) bots.push_back(c);
    return bots;
}

int BotRoster::wanted() const {
    net::NetSession* s = net::NetSession::Get();
    if (!s || !s->inRoom()) return 0;
    auto it = s->room().props.find(kBotsProperty);
    // A missing property, or one that is not a uint8_t, counts as zero bots. A larger value is
    // capped, so 200 gives 19.
    const uint8_t* n = it == s->room().props.end() ? nullptr : it->second.AsU8();
    return n ? std::min<int>(*n, kMaxBots) : 0;
}

void BotRoster::Check() {
    net::NetSession* s = net::NetSession::Get();
    // Only the master changes the roster; if every client did, each would add its own bot for the
    // same free seat.
    if (!s || !s->inRoom() || !s->isMasterClient() || !BotsPlay(*CurrentGameMode)) return;
    if (!s->room().props.count(kBotsProperty) && requested->has_value()) {
        net::Table set{{kBotsProperty, net::Value(uint8_t(std::clamp(**requested, 0, kMaxBots)))}};
        // The expected table names the property as still empty, so this request is conditional on
        // nobody having set it in the meantime.
        net::Table expected{{kBotsProperty, net::Value()}};
        s->client().SetRoomProperties(set, expected);
        // Counting waits for a later check, when the property can be read back from the room.
        return;
    }
    // With 8 places and 3 players there are 5 seats, so a wish for 6 bots gives 5. If two more
    // players join, the target drops to 3 and two checks remove the extra bots.
    const int seats = std::max(0, s->room().maxPlayers - int(s->room().playerCount()));
    const int target = std::min(wanted(), seats);
    std::vector<CharacterMotor*> bots = Bots();
    if (int(bots.size()) > target) {
        // The newest goes first: the seat is a real player's.
        CharacterMotor* last = *std::max_element(bots.begin(), bots.end(), [](CharacterMotor* a, CharacterMotor* b) {
            // The highest view id is taken as the newest bot.
            return a->viewId() < b->viewId();
        });
        s->Destroy(&last->gameObject());
    } else if (int(bots.size()) < target) {
        AddBot();
    }
}

void BotRoster::AddBot() {
    net::NetSession* s = net::NetSession::Get();
    GameController* gc = match_->controller();
    DataModel* dm = DataModel::instance.get();
    ArenaScript* arena = match_->arena();
    // Any of these can be absent while a scene is being set up or torn down; the next check simply
    // tries again.
    if (!s || !gc || !dm || !arena) return;
    const std::vector<std::string> characters = dm->CharacterTemplateNames();
    if (characters.empty()) return;
    engine::Random& random = app().random();
    const std::string character = characters[size_t(random.Range(0, int(characters.size())))];
    // The smaller team gets the bot, which evens the sides as bots are added. Modes without teams
    // use None and any respawn point.
    const TeamID team = TeamMode(*CurrentGameMode) ? gc->CountTeams().Smaller() : TeamID::None;
    engine::Transform* point = team == TeamID::None ? arena->GetRandomRespawnPoint() : arena->GetRespawnPoint(team);
    // Names not in use yet, in order.
    std::vector<std::string> taken;
    for (CharacterMotor* b : Bots()) taken.push_back(b->playerName());
    // The fallback when every listed name is taken; it uses this client's own spawn count.
    std::string name = fmt::format("Bot {}", spawned_ + 1);
    for (const char* n : kNames)
        if (std::find(taken.begin(), taken.end(), n) == taken.end()) {
            name = n;
            break;
        }
    // Counted before the spawn is attempted, so a failed attempt also uses up a number.
    ++spawned_;
    // The order is team, skin, name; whatever reads this array on spawning depends on it.
    const net::Array data{net::Value(uint8_t(team)), net::Value(dm->GetRandomSkinIndex(character)), net::Value(name)};
    if (!s->Instantiate(character, point ? point->position() : glm::vec3(0),
                        point ? point->rotation() : glm::quat(1, 0, 0, 0), data, true))
        app().log().Warning("Computer player " + name + " could not be spawned");
}

}  // namespace game
