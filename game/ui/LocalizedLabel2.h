#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Label.h"
#include "engine/core/EventSubscriptions.h"

namespace game {

// Translates one fixed caption. The label's text when this starts is the English caption;
// a translation of the device language (Russian, Spanish, Portuguese, French, German) set
// here replaces it. Without one, a label that names a table `key` shows that key's text in
// the language in use, and any other keeps its English text. Applied again whenever the
// language changes (the --lang flag).
class LocalizedLabel2 : public engine::Component {
public:
    LocalizedLabel2() = default;
    explicit LocalizedLabel2(engine::Label* label, std::string key = {}) : label(label), key(std::move(key)) {}

    engine::Ref<engine::Label> label;
    std::string key;  // optional key of the localisation tables
    std::string russianText;
    std::string spanishText;
    std::string portugueseText;
    std::string frenchText;
    std::string germanText;

    void Start() override;
    void OnDestroy() override;
    void Refresh();  // sets the label's text for the current language

    const std::string& englishText() const { return englishText_; }

private:
    std::string englishText_;
    engine::EventSubscriptions events_;
};

}  // namespace game
