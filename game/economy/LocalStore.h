#pragma once
#include "engine/core/AppLocal.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/OneOfAKind.h"

namespace game {

class IBasePreviewPrefabItem;

// The coin wallet. The balance lives in the store and every change is saved at once; the
// object only adds the start-up behaviour (the new player's grant, the development grant).
class LocalStore : public engine::Component {
public:
    static constexpr int kStartingCoins = 10;  // every new player's grant

    static inline engine::OneOfAKind<LocalStore> instance;
    static inline engine::AppLocal<engine::Event<int>> CurrencyBalanceChanged;  // the new balance
    // The wallet was set up for a new player; the shop refreshes its buttons.
    static inline engine::AppLocal<engine::Event<>> BalanceSetUp;

    static int currencyBalance();  // -1 while the wallet was never set up
    static void SetCurrencyBalance(int balance);
    static void GiveMoney(int val);
    // Charges the price and stores the item as bought, in one save. False, changing
    // nothing, when the balance is short. An item already bought is never charged again.
    static bool BuyItem(const IBasePreviewPrefabItem& item);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace game
