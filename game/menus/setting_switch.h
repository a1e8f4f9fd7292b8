#pragma once
// A two-way switch of the settings card bound to one stored preference (0 or 1): a click
// flips it; the icon shows the "on" or "off" picture and the "ON" badge shows while it is 1.
// The look is refreshed whenever the switch is shown, so it always tells the stored value.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/core/load_context.h"

namespace eng {
class Image;
}

namespace game {

class SettingSwitch : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<SettingSwitch>& t);

    // ---- authored ----
    std::string Key;  // the stored preference
    eng::Ref<eng::Image> Icon;
    eng::SpriteName OnSprite, OffSprite;
    eng::Ref<eng::SceneObject> OnBadge;

    // Whether the stored value is 1 (anything else reads as off).
    bool on() const;
    virtual void Toggle();
    void onFirstFrame() override;
    void onEnable() override;

private:
    void refresh();
};

}  // namespace game
