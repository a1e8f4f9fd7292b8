/*
 * Binds a switch to one stored preference: Toggle writes the new value first, then refresh reads
 * the store back, so no copy of the state is kept in the switch.
 */
#include "game/menus/setting_switch.h"

#include "engine/ui/image.h"
#include "game/core/game_data_manager.h"

namespace game {

void SettingSwitch::describe(eng::TypeBuilder<SettingSwitch>& t) {
    t.field("Key", &SettingSwitch::Key)
        .field("Icon", &SettingSwitch::Icon)
        .field("OnSprite", &SettingSwitch::OnSprite)
        .field("OffSprite", &SettingSwitch::OffSprite)
        .field("OnBadge", &SettingSwitch::OnBadge)
        .op("Toggle", &SettingSwitch::Toggle);
}
ROOFHOP_COMPONENT(SettingSwitch);

bool SettingSwitch::on() const {
    return !Key.empty() && GameDataManager::GetData(Key) == 1;
}

void SettingSwitch::Toggle() {
    if (Key.empty()) return;
    GameDataManager data;
    // Any stored value but 1 counts as off, so 5 becomes 1.
    data.SetData(Key, on() ? 0 : 1);
    refresh();
}

void SettingSwitch::onFirstFrame() {
    refresh();
}

void SettingSwitch::onEnable() {
    refresh();
}

void SettingSwitch::refresh() {
    const bool isOn = on();
    if (Icon) {
        const std::string& sprite = isOn ? OnSprite.name : OffSprite.name;
        // An empty sprite name leaves the icon's current picture in place.
        if (!sprite.empty()) Icon->setSprite(sprite);
    }
    if (OnBadge) OnBadge->setActive(isOn);
}

}  // namespace game
