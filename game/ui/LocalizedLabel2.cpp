/*
 * Keeps one label in step with the language: Start stores the caption it finds, subscribes to
 * LanguageChanged and calls Refresh, which picks the text anew each time.
 */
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
    // Has to be saved before the first Refresh, which overwrites the label's text.
    englishText_ = target->text;
    events_.Add(*LocalizationManager::LanguageChanged, [this] { Refresh(); });
    Refresh();
}

void LocalizedLabel2::OnDestroy() {
    events_.Clear();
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
    // An empty translation counts as none: on a French device with no frenchText, the key is tried
    // next, and the saved English caption comes last.
    if (translation && !translation->empty()) {
        target->text = *translation;
    } else if (const std::string* text = key.empty() ? nullptr : LocalizationManager::FindText(key)) {
        target->text = *text;
    } else {
        target->text = englishText_;
    }
}

}  // namespace game
