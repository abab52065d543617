/*
 * Holds the player's sign-in state and talks to the leaderboard through its own request list. The
 * static calls reach the live object through `instance`, claimed in Awake and released in
 * OnDestroy, and have no effect without one. Requests do not block: their handlers run from
 * Update, store the result and then raise the events. Scores go out only while signed in.
 */
#include "game/services/GPSController.h"

#include <nlohmann/json.hpp>
#include <cctype>
#include <random>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/store/SettingsStore.h"
#include "game/services/ServicesAddress.h"

namespace game {

namespace {

// Accepts 16 to 64 letters, digits or '-', which covers the 32 hex digits of MakeId. A stored id
// that fails this test is replaced by PlayerId.
bool ValidId(const std::string& id) {
    if (id.size() < 16 || id.size() > 64) return false;
    for (char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
    return true;
}

// A whole number that fits, else 0 (the answer comes from outside: never trust its types).
int IntField(const nlohmann::json& row, const char* key) {
    auto it = row.find(key);
    if (it == row.end() || !it->is_number_integer()) return 0;
    const auto v = it->get<int64_t>();
    return v < INT32_MIN || v > INT32_MAX ? 0 : static_cast<int>(v);
}

// Not the game's seeded random source: two installs must never make the same id.
std::string MakeId() {
    std::random_device device;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    // Each draw gives one hex digit of 4 bits, so 32 of them make a 128-bit id.
    for (int i = 0; i < 32; ++i) id += kHex[device() % 16];
    return id;
}

}  // namespace

void GPSController::Awake() { instance.Claim(this); }

void GPSController::OnDestroy() { instance.Release(this); }

// Answers are handled inside this call; without it pending() would never fall and no sign-in would
// complete.
void GPSController::Update() { requests_.Poll(); }

std::string GPSController::PlayerId() {
    engine::SettingsStore& store = app().store();
    std::string id = store.GetString(kPlayerIdKey);
    if (!ValidId(id)) {
        id = MakeId();
        store.SetString(kPlayerIdKey, id);
        // Saved at once, since losing the id would register this player under another one at the
        // next launch.
        store.Save();
    }
    return id;
}

bool GPSController::IsAuthenticated() {
    GPSController* self = instance.get();
    return self && self->signedIn_;
}

void GPSController::CallAuthenticate(const std::string& playerName, int level) {
    GPSController* self = instance.get();
    if (!self) return;
    // Kept for later score posts, which send the name again.
    self->name_ = playerName;
    if (ServicesAddress::Get().LeaderboardUrl().empty()) {
        self->lastStatus_ = "no services address";
        engine::LogDebug("CallAuthenticate: no services address");
        // Raised before CallAuthenticate returns, unlike the answer to a real request, so
        // listeners must be attached before the call.
        Authenticated->Invoke(false);
        return;
    }
    self->Post(level, true);
}

void GPSController::PostScoreToLeaderboard(int score) {
    GPSController* self = instance.get();
    if (!self || !self->signedIn_) return;
    self->Post(score, false);
}

// Serves both sign-in and later scores with the same body; `signingIn` only decides what the
// answer does. A failed sign-in clears signedIn_ even after an earlier success, while a failed
// score post leaves it set.
void GPSController::Post(int score, bool signingIn) {
    engine::WebRequestOptions options;
    options.method = "POST";
    options.body = nlohmann::json{{"id", PlayerId()}, {"name", name_}, {"score", score}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
    options.timeoutSeconds = 5;
    options.maxBytes = 4096;
    requests_.Start(ServicesAddress::Get().LeaderboardUrl(), std::move(options),
                    [this, signingIn](const engine::WebResponse& r) {
                        lastStatus_ = r.ok ? "ok" : r.error;
                        if (signingIn) {
                            // Set before the event, so a listener that posts a score from it is
                            // let through.
                            signedIn_ = r.ok;
                            engine::LogDebug("CallAuthenticate STATUS " + lastStatus_);
                            Authenticated->Invoke(r.ok);
                        } else {
                            engine::LogDebug("PostScoreToLeaderboard STATUS " + lastStatus_);
                        }
                    });
}

// Needs no sign-in. An answer, good or bad, replaces rows_ and raises LeaderboardLoaded.
void GPSController::ShowLeaderboard() {
    GPSController* self = instance.get();
    if (!self) return;
    const std::string url = ServicesAddress::Get().LeaderboardUrl();
    if (url.empty()) {
        LeaderboardLoaded->Invoke({}, "no services address");
        return;
    }
    engine::WebRequestOptions options;
    options.timeoutSeconds = 5;
    options.maxBytes = 16 * 1024;
    self->requests_.Start(url + "?top=" + std::to_string(kTopRows), std::move(options),
                          [self](const engine::WebResponse& r) {
                              std::vector<LeaderboardEntry> rows;
                              std::string error = r.ok ? "" : r.error;
                              // A body that is not JSON becomes a discarded value, which fails the
                              // is_object test below.
                              const nlohmann::json doc = nlohmann::json::parse(r.body, nullptr, false);
                              if (r.ok && doc.is_object() && doc.contains("rows") && doc["rows"].is_array()) {
                                  for (const auto& row : doc["rows"]) {
                                      // Entries that are not objects are dropped; an object with
                                      // missing fields stays, with 0 or an empty name in their
                                      // place.
                                      if (!row.is_object()) continue;
                                      LeaderboardEntry e;
                                      e.rank = IntField(row, "rank");
                                      e.score = IntField(row, "score");
                                      if (auto n = row.find("name"); n != row.end() && n->is_string())
                                          e.name = n->get<std::string>();
                                      rows.push_back(std::move(e));
                                  }
                              } else if (r.ok) {
                                  // The request worked but the body is no object with a "rows"
                                  // array. A failed request keeps its own error text instead.
                                  error = "malformed leaderboard";
                              }
                              // Stored before the event, so shownRows() already matches what
                              // listeners receive; after an error both are empty.
                              self->rows_ = rows;
                              if (!error.empty()) engine::LogWarning("leaderboard: " + error);
                              LeaderboardLoaded->Invoke(rows, error);
                          });
}

void GPSController::LoadGameProgress() {
    GPSController* self = instance.get();
    // Sets the marker only while signed in, and makes no request.
    if (self && self->signedIn_) self->saveCallState = SaveProgressState::Loading;
}

}  // namespace game
