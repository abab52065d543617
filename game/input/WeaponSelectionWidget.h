#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/OneOfAKind.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Label;
class Panel;
}  // namespace engine

namespace game {

// The HUD's weapon picker: a button with the gun in hand (pressing it lists the guns we may
// use; a gun's button selects it and closes the list), the step buttons either side, and
// the ammunition of the gun in hand. Ids: `weapon_picker`, `weapon_list`, `weapon_<id>`,
// `weapon_prev`, `weapon_next`, `ammo`.
class WeaponSelectionWidget : public engine::Component {
public:
    static inline engine::OneOfAKind<WeaponSelectionWidget> instance;

    // Builds the controls into the HUD panel `hud`.
    void Build(engine::Panel& hud);
    void OnDestroy() override;

    // The gun in hand on the picker's button (the gun's name stands in for its picture).
    void SetWeaponIcon(const std::string& gunTitle);
    void SetAmmoCount(int count);                         // the number alone
    void SetAmmoCount(int curInMagazine, int totalCount);  // "{0}/{1}"
    void SetAmmoText(const std::string& text);
    void ShowAmmo(bool show);

    // The picker's button: the list opens, or closes when open.
    void OnClickMe();
    void ShowBoughtGunsList();  // fills and opens the list
    void CloseWidget();         // closes the list, shows the button and the ammunition
    void UpdateList();          // one button per gun we may use now
    void ShowMyBtn(bool show);
    bool listShown() const;

private:
    engine::Ref<engine::Button> picker_;
    engine::Ref<engine::Panel> list_;
    engine::Ref<engine::Label> ammo_;
};

}  // namespace game
