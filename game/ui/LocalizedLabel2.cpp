#include "game/ui/LocalizedLabel2.h"

#include "engine/core/DebugLog.h"
#include "engine/core/GameObject.h"
#include "game/ui/LocalizationManager.h"
#include "game/util/DeviceLanguage.h"

namespace game {

void LocalizedLabel2::Start() {
    engine::Label* target = label.get();
    if (!target) {
        engine::LogWarning("LocalizedLabel2 on " + gameObject().name() + " has no label");
        return;
    }
    englishText_ = target->text;
    subscription_ = LocalizationManager::LanguageChanged->Subscribe([this] { Refresh(); });
    Refresh();
}

void LocalizedLabel2::OnDestroy() {
    if (subscription_) LocalizationManager::LanguageChanged->Unsubscribe(subscription_);
    subscription_ = 0;
}

void LocalizedLabel2::Refresh() {
    engine::Label* target = label.get();
    if (!target) return;
    const std::string* translation = nullptr;
    switch (DeviceLanguage::Current()) {
        case SystemLanguage::Russian: translation = &russianText; break;
        case SystemLanguage::Spanish: translation = &spanishText; break;
        case SystemLanguage::Portuguese: translation = &portugueseText; break;
        case SystemLanguage::French: translation = &frenchText; break;
        case SystemLanguage::German: translation = &germanText; break;
        default: break;
    }
    if (translation && !translation->empty()) {
        target->text = *translation;
    } else if (const std::string* text = key.empty() ? nullptr : LocalizationManager::FindText(key)) {
        target->text = *text;
    } else {
        target->text = englishText_;
    }
}

}  // namespace game
