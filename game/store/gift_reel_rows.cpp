/*
 * Makes the slot machine's reel stop on the right prize by repainting one of its rows. The looks
 * of the rows are remembered on the first frame. Before a spin ShowPrize puts the rows back to
 * those looks and then paints the drawn prize over the row that gift::reelRows names. Rows and the
 * remembered looks are paired by index, so the two lists must keep the same length.
 */
#include "game/store/gift_reel_rows.h"

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/store/gift_reel.h"

namespace game {

void GiftReelRows::describe(eng::TypeBuilder<GiftReelRows>& t) {
    t.field("Rows", &GiftReelRows::Rows);
    t.field("FirstRow", &GiftReelRows::FirstRow);
    t.field("Names", &GiftReelRows::Names);
    t.field("Icons", &GiftReelRows::Icons);
    t.field("PowerIcons", &GiftReelRows::PowerIcons);
    t.field("PowerName", &GiftReelRows::PowerName);
    // SlotMachin in the store system reaches ShowPrize by this name.
    t.op("ShowPrize", &GiftReelRows::ShowPrize);
}
ROOFHOP_COMPONENT(GiftReelRows);

namespace {

eng::Image* imageOf(eng::SceneObject* row, const char* child) {
    eng::SceneObject* c = row ? row->child(child) : nullptr;
    return c ? c->get<eng::Image>() : nullptr;
}

}  // namespace

// Strip row k is list entry k - FirstRow: with FirstRow 2, row 24 is entry 22.
eng::SceneObject* GiftReelRows::row(int k) const {
    const int i = k - FirstRow;
    return i >= 0 && i < int(Rows.size()) ? Rows[size_t(i)].get() : nullptr;
}

void GiftReelRows::onFirstFrame() {
    remember();
}

void GiftReelRows::remember() {
    authored_.clear();
    for (const auto& r : Rows) {
        Look look;
        if (const eng::Image* icon = imageOf(r.get(), "Icon")) look.icon = icon->sprite();
        if (eng::SceneObject* second = r ? r->child("Icon2") : nullptr)
            look.second = second->activeSelf();
        if (eng::SceneObject* name = r ? r->child("Name") : nullptr)
            if (const eng::Text* t = name->get<eng::Text>()) look.name = t->text();
        // A missing row still gets an entry, which keeps authored_[i] paired with Rows[i].
        authored_.push_back(std::move(look));
    }
}

void GiftReelRows::apply(eng::SceneObject* r, const Look& look) {
    if (!r) return;
    if (eng::Image* icon = imageOf(r, "Icon"); icon && !look.icon.empty())
        icon->setSprite(look.icon);
    if (eng::SceneObject* second = r->child("Icon2")) second->setActive(look.second);
    if (eng::SceneObject* name = r->child("Name"))
        if (eng::Text* t = name->get<eng::Text>()) t->setText(look.name);
}

void GiftReelRows::ShowPrize(int prize) {
    // Covers a call made before the first frame, and a row list whose length has changed since.
    if (authored_.size() != Rows.size()) remember();
    for (size_t i = 0; i < Rows.size(); ++i) apply(Rows[i].get(), authored_[i]);
    eng::SceneObject* stop = row(gift::reelRows(prize));
    if (!stop) return;
    Look look;
    if (prize == 0) {
        look.icon = PowerIcons.empty() ? std::string() : PowerIcons[0].name;
        look.second = true;
        look.name = PowerName;
        if (eng::Image* second = imageOf(stop, "Icon2"); second && PowerIcons.size() > 1)
            second->setSprite(PowerIcons[1].name);
    } else {
        const size_t n = size_t(prize);
        look.icon = n < Icons.size() ? Icons[n].name : std::string();
        look.name = n < Names.size() ? Names[n] : std::string();
    }
    apply(stop, look);
}

}  // namespace game
