/*
 * Asks the player for consent to personalised ads and keeps the answer. Awake reads the partner's
 * privacy address and builds the window hidden; Start shows it only while no answer is stored.
 * Both answer buttons end in Answer, which stores the value, hides the window and tells the
 * listeners, while the two privacy buttons open a page and leave the question open.
 */
#include "game/services/AdMobGDPRWindow.h"

#include "game/util/Texts.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/App.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UIView.h"
#include "engine/util/ContentPath.h"
#include "game/services/LinkOpener.h"

namespace game {

int AdMobGDPRWindow::StoredConsent() {
    const int v = engine::App::Get().store().GetInt(kConsentKey, 0);
    // Any other stored number, such as 7, counts as not asked, so the window comes up again at the
    // next start.
    return v == 1 || v == -1 ? v : 0;
}

void AdMobGDPRWindow::Awake() {
    std::ifstream in(engine::ContentDir() + "/services/ads.json");
    std::stringstream text;
    text << in.rdbuf();
    // A missing file gives empty text, which parses to a discarded value because exceptions are
    // off; the address then keeps the value it had.
    const auto doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_object())
        if (auto it = doc.find("GooglePrivacyUrl"); it != doc.end() && it->is_string()) GooglePrivacyUrl = *it;
    Build();
}

void AdMobGDPRWindow::Build() {
    auto* view = GetComponent<engine::UIView>();
    if (!view) view = gameObject().AddComponent<engine::UIView>("AdMobGDPRWindow");
    window = view->panel().Add<engine::Panel>("consent_window");
    window->layout = engine::UILayout::At({0.5f, 0.5f}, {0, 0}, {760, 360});
    window->color = {0.10f, 0.12f, 0.17f, 1};  // opaque over the menu
    auto* title = window->Add<engine::Label>("consent_title", Texts::Get("consent_title", "Ads and your data"));
    title->layout = engine::UILayout::At({0.5f, 0}, {0, 40}, {700, 50});
    title->fontSize = 32;
    auto* text = window->Add<engine::Label>(
        "consent_text", Texts::Get("consent_text", "Ads keep the game free. May our ad partner use data\nabout this device to choose ads for you?"));
    text->layout = engine::UILayout::At({0.5f, 0}, {0, 130}, {700, 80});
    text->fontSize = 22;
    struct Control {
        const char* id;
        const char* caption;
        void (AdMobGDPRWindow::*handler)();
        glm::vec2 anchor;
        glm::vec2 position;
        glm::vec2 size;
    };
    // Each id serves both as the button's name and as the key of its text.
    const Control controls[] = {
        {"consent_yes", "Yes", &AdMobGDPRWindow::OnYesBtn, {0.5f, 1}, {-140, -84}, {240, 56}},
        {"consent_no", "No", &AdMobGDPRWindow::OnNoBtn, {0.5f, 1}, {140, -84}, {240, 56}},
        {"consent_partner_privacy", "Partner privacy", &AdMobGDPRWindow::OpenGooglePrivacy, {0.5f, 1}, {-170, -22}, {320, 40}},
        {"consent_game_privacy", "Our privacy policy", &AdMobGDPRWindow::OpenMyGamePrivacy, {0.5f, 1}, {170, -22}, {320, 40}},
    };
    for (const Control& c : controls) {
        auto* button = window->Add<engine::Button>(c.id, Texts::Get(c.id, c.caption));
        button->layout = engine::UILayout::At(c.anchor, c.position, c.size);
        // The handler is copied into the lambda because the table and c are gone once Build
        // returns.
        button->onClick += [this, handler = c.handler] { (this->*handler)(); };
    }
    window->SetVisible(false);
}

void AdMobGDPRWindow::Start() {
    if (StoredConsent() == 0) ShowWindow();
}

void AdMobGDPRWindow::ShowWindow() {
    if (!window) return;
    // Made the last sibling so that panels added since Build do not cover the window.
    if (auto* view = GetComponent<engine::UIView>()) view->panel().SetAsLastSibling();
    window->SetVisible(true);
}

void AdMobGDPRWindow::Answer(int consent) {
    engine::SettingsStore& store = app().store();
    // Stored before the event fires, so a listener that calls StoredConsent sees the new answer.
    store.SetInt(kConsentKey, consent);
    store.Save();
    if (window) window->SetVisible(false);
    AdMobConsentChanged->Invoke(consent);
}

void AdMobGDPRWindow::OnYesBtn() { Answer(1); }
void AdMobGDPRWindow::OnNoBtn() { Answer(-1); }
void AdMobGDPRWindow::OpenGooglePrivacy() { LinkOpener::Open(GooglePrivacyUrl); }
void AdMobGDPRWindow::OpenMyGamePrivacy() { LinkOpener::Open(myGamePrivacyUrl); }

}  // namespace game
