#include "game/economy/LocalStore.h"

#include <algorithm>
#include <limits>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/store/SettingsStore.h"
#include "game/economy/BoughtFlags.h"
#include "game/economy/IBasePreviewPrefabItem.h"
#include "game/economy/ProfileKeys.h"
#include "game/economy/StatisticsManager.h"
#include "game/economy/StorageController.h"

namespace game {

namespace {

// What a development build grants each time the wallet starts.
constexpr int kDevelopmentStartCoins = 9999;
constexpr int kDevelopmentStartExp = 999;

engine::SettingsStore& Store() { return engine::App::Get().store(); }

// Writes the balance without saving, and tells the listeners.
void WriteBalance(int balance) {
    Store().SetInt(ProfileKeys::Currency.name, balance);
    LocalStore::CurrencyBalanceChanged->Invoke(balance);
}

}  // namespace

int LocalStore::currencyBalance() { return Store().GetInt(ProfileKeys::Currency.name, ProfileKeys::Currency.absent); }

void LocalStore::SetCurrencyBalance(int balance) {
    WriteBalance(balance);
    Store().Save();
}

void LocalStore::GiveMoney(int val) {
    // A wallet never set up (-1) starts from nothing; a huge grant saturates instead of wrapping.
    const long long sum = (long long)std::max(currencyBalance(), 0) + val;
    SetCurrencyBalance(int(std::clamp<long long>(sum, 0, std::numeric_limits<int>::max())));
}

bool LocalStore::BuyItem(const IBasePreviewPrefabItem& item) {
    const std::string id = item.GetId();
    if (id.empty() || item.GetPrice() < 0) {
        engine::LogWarning("BuyItem: refused an item with no id or a negative price");
        return false;
    }
    if (item.IsItemBought()) return true;
    const int balance = currencyBalance();
    if (balance < item.GetPrice()) return false;
    BoughtFlags::Write(id, true);
    WriteBalance(balance - item.GetPrice());
    Store().Save();  // the flag and the new balance land together or not at all
    return true;
}

void LocalStore::Awake() { instance.Claim(this); }

void LocalStore::Start() {
    if (currencyBalance() == ProfileKeys::Currency.absent) {
        SetCurrencyBalance(kStartingCoins);
        BalanceSetUp->Invoke();
    }
    if (StorageController::IsDevelopmentBuild()) {
        GiveMoney(kDevelopmentStartCoins);
        StatisticsManager::AddExp(kDevelopmentStartExp);
    }
}

void LocalStore::OnDestroy() { instance.Release(this); }

}  // namespace game
