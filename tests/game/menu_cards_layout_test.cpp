// The cards and captions of the real game scene on the 1280 x 720 canvas: every button lies
// inside the card it belongs to, shadow included; the store's character name stays clear of
// the row under it; the gift shop's title, at its longest, fits its plate clear of the "+"
// and the burger count; the score's pill hides the world passing behind it; the achievement
// banner covers no button of the screens it can show over; no card has an empty footer.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/assets.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/menus/social_boards.h"
#include "game/world/flight_search.h"
#include "tests/game/scene_layout.h"

namespace {

using eng::UiRectF;
using scene_layout::at;
using scene_layout::box;
using scene_layout::inside;
using scene_layout::overlap;
using scene_layout::show;
using scene_layout::withShadow;

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The face of a card sprite (its outlined rectangle) as fractions of the sprite: x, y from
// the top left, w, h.
UiRectF faceOfSprite(const std::string& sprite) {
    const std::string svg = readFile(std::string(ROOFHOP_CONTENT_DIR) + "/art/" + sprite + ".svg");
    std::smatch m;
    const std::regex size(R"re(viewBox="0 0 ([0-9.]+) ([0-9.]+)")re");
    const std::regex face(
        R"re(<rect x="([0-9.]+)" y="([0-9.]+)" width="([0-9.]+)" height="([0-9.]+)"[^>]*stroke=)re");
    EXPECT_TRUE(std::regex_search(svg, m, size)) << sprite;
    const float w = std::stof(m[1]), h = std::stof(m[2]);
    EXPECT_TRUE(std::regex_search(svg, m, face)) << sprite;
    return {std::stof(m[1]) / w, std::stof(m[2]) / h, std::stof(m[3]) / w, std::stof(m[4]) / h};
}

class MenuCards : public ::testing::Test {
protected:
    MenuCards() : game(options()) { game.loadSceneNow(1); }
    static eng::EngineOptions options() {
        eng::EngineOptions o;
        o.contentDir = ROOFHOP_CONTENT_DIR;
        return o;
    }
    // The drawn face of a card: for a card sprite the outlined part of its picture, for a
    // panel its "Face" child.
    UiRectF face(eng::SceneObject* card) {
        if (eng::SceneObject* f = scene_layout::child(card, "Face")) return box(f);
        const eng::Image* img = card->get<eng::Image>();
        EXPECT_TRUE(img && !img->sprite().empty()) << card->path();
        const UiRectF r = box(card);
        const UiRectF fr = faceOfSprite(img ? img->sprite() : "");
        return {r.x + fr.x * r.w, r.y + (1 - fr.y - fr.h) * r.h, fr.w * r.w, fr.h * r.h};
    }
    // Every button drawn on the card, in all its tabs (hidden or not), but the close badge
    // that sits on its corner by design.
    static void buttonsOf(eng::SceneObject* o, std::vector<eng::SceneObject*>& out) {
        for (eng::SceneObject* c : o->children()) {
            if (c->get<eng::Button>() && c->name() != "CloseButton") out.push_back(c);
            buttonsOf(c, out);
        }
    }
    // The width of a label's text as drawn, in canvas units.
    float textWidth(const eng::Text& t) {
        if (!TTF_WasInit()) TTF_Init();
        constexpr int kScale = 4;  // measured at four times the size, for whole-pixel rounding
        TTF_Font* font = TTF_OpenFont(game.assets().fontPath(t.font()).c_str(),
                                      int(std::lround(t.size() * kScale)));
        EXPECT_NE(font, nullptr);
        int w = 0, h = 0;
        if (font) TTF_SizeUTF8(font, t.text().c_str(), &w, &h);
        if (font) TTF_CloseFont(font);
        return float(w) / kScale + 2 * t.outline();
    }
    game::flight::StaticsGuard guard;
    eng::Engine game;
};

TEST_F(MenuCards, ButtonsLieInsideTheirCardsShadowsIncluded) {
    const char* cards[] = {
        "Canvas/SettingMenu/Card",
        "Canvas/BurgerShopMenu/Card",
        "Canvas/PauseMenu/Card",
        "Canvas/StoreMenu/Card",
        "Canvas/GiftShopMenu/CharacterRect/Card",
    };
    int checked = 0;
    for (const char* path : cards) {
        SCOPED_TRACE(path);
        eng::SceneObject* card = at(game, path);
        ASSERT_NE(card, nullptr);
        const UiRectF f = face(card);
        std::vector<eng::SceneObject*> buttons;
        buttonsOf(card, buttons);
        EXPECT_FALSE(buttons.empty());
        for (eng::SceneObject* b : buttons) {
            const UiRectF r = withShadow(b);
            EXPECT_TRUE(inside(r, f)) << b->path() << " " << show(r) << " outside " << show(f);
            ++checked;
        }
    }
    EXPECT_GT(checked, 25);
}

// No tab of the settings pop-up leaves the card's footer band empty: the band is there for
// the card's buttons.
TEST_F(MenuCards, EveryTabOfTheSettingsCardUsesItsFooter) {
    eng::SceneObject* card = at(game, "Canvas/SettingMenu/Card");
    ASSERT_NE(card, nullptr);
    const UiRectF f = face(card);
    // The footer band of the card sprite: the lowest sixth of its face.
    const UiRectF footer{f.x, f.y, f.w, f.h / 6};
    for (const char* tab : {"SettingTab", "RateUsTab", "RateUsFirstTab", "PopUpTab",
                            "CreditsTab", "ExitTab"}) {
        SCOPED_TRACE(tab);
        eng::SceneObject* t = scene_layout::child(card, tab);
        ASSERT_NE(t, nullptr);
        std::vector<eng::SceneObject*> buttons;
        buttonsOf(t, buttons);
        bool used = false;
        for (eng::SceneObject* b : buttons) used = used || overlap(box(b), footer);
        EXPECT_TRUE(used) << "nothing in the footer " << show(footer);
    }
}

// The browsed character's name sits over the row of its price and buttons without touching
// them, so its descenders ("Pumpkin", "Viking") are never drawn under a button.
TEST_F(MenuCards, TheStoreNameStaysClearOfTheRowUnderIt) {
    const std::string page = "Canvas/StoreMenu/Card/PlayersPage/";
    eng::SceneObject* name = at(game, page + "PlayersNamesText");
    ASSERT_NE(name, nullptr);
    const UiRectF nameBox = box(name);
    // The label's line, as tall as the font draws it, fits its box.
    const eng::Text* t = name->get<eng::Text>();
    ASSERT_NE(t, nullptr);
    if (!TTF_WasInit()) TTF_Init();
    TTF_Font* font = TTF_OpenFont(game.assets().fontPath(t->font()).c_str(), int(t->size() * 4));
    ASSERT_NE(font, nullptr);
    const float lineHeight = float(TTF_FontHeight(font)) / 4;
    TTF_CloseFont(font);
    EXPECT_LE(lineHeight, nameBox.h);
    for (const char* other : {"PlayersBuyBTN", "PlayerSelected", "PriceTag", "OwnedText",
                              "RandomButton", "StripWindow"}) {
        SCOPED_TRACE(other);
        eng::SceneObject* o = at(game, page + other);
        ASSERT_NE(o, nullptr);
        EXPECT_FALSE(overlap(nameBox, withShadow(o))) << show(nameBox) << " " << show(withShadow(o));
    }
}

// The gift shop's title at its longest ("GIFT AVAILABLE IN 05:59") lies on its own plate,
// clear of the main menu's "+" and of the burger count beside it.
TEST_F(MenuCards, TheGiftShopTitleFitsItsPlateClearOfThePlus) {
    eng::SceneObject* title = at(game, "Canvas/GiftShopMenu/GiftShopText");
    ASSERT_NE(title, nullptr);
    eng::Text* t = title->get<eng::Text>();
    ASSERT_NE(t, nullptr);
    t->setText("GIFT AVAILABLE IN 05:59");
    const UiRectF labelBox = box(title);
    const float w = textWidth(*t);
    const UiRectF drawn{labelBox.x + (labelBox.w - w) / 2, labelBox.y, w, labelBox.h};
    const UiRectF plate = box(game, "Canvas/GiftShopMenu/TitlePlate");
    EXPECT_TRUE(inside(drawn, plate)) << show(drawn) << " " << show(plate);
    for (const char* other : {"Canvas/MainMenu/EarnBurgerButtonPulse/MoreBurgersButton",
                              "Canvas/BurgerBar"}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(overlap(plate, box(game, other)));
    }
}

// The run's score and the tap hint sit on pills the world does not show through: lanterns
// and smoke pass behind the score, never between its digits, and "TAP TO FLY" reads the same
// over every town's sky.
TEST_F(MenuCards, TheScoreAndTheTapHintSitOnPillsThatHideTheWorld) {
    struct Case {
        const char* back;
        const char* label;
    };
    for (const Case& c : {Case{"Canvas/PlayMenu/TopBar/ScoreBack", "Canvas/PlayMenu/TopBar/ScoreText"},
                          Case{"Canvas/PlayMenu/HelpFinger/HintBack", "Canvas/PlayMenu/HelpFinger/Hint"}}) {
        SCOPED_TRACE(c.back);
        eng::SceneObject* back = at(game, c.back);
        ASSERT_NE(back, nullptr);
        const eng::Image* img = back->get<eng::Image>();
        ASSERT_NE(img, nullptr);
        const UiRectF r = box(back);
        const std::string file = std::string(ROOFHOP_CONTENT_DIR) + "/art/" + img->sprite() + ".svg";
        SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
        ASSERT_NE(rw, nullptr);
        SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, int(r.w), int(r.h));
        SDL_RWclose(rw);
        ASSERT_NE(raw, nullptr);
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        ASSERT_NE(s, nullptr);
        // The middle band where the text is drawn, clear of the rounded ends.
        int lowest = 255;
        for (int y = s->h / 4; y < s->h * 3 / 4; ++y)
            for (int x = s->w / 4; x < s->w * 3 / 4; ++x)
                lowest = std::min<int>(lowest, static_cast<const Uint8*>(s->pixels)[y * s->pitch + x * 4 + 3]);
        SDL_FreeSurface(s);
        EXPECT_GE(lowest, 230);
        // The text, as wide as it is drawn, lies on its pill.
        eng::SceneObject* label = at(game, c.label);
        ASSERT_NE(label, nullptr);
        const eng::Text* t = label->get<eng::Text>();
        ASSERT_NE(t, nullptr);
        const UiRectF lb = box(label);
        const float w = textWidth(*t);
        EXPECT_LE(w, r.w) << t->text();
        EXPECT_GE(lb.x + lb.w / 2 - w / 2, r.x);
        EXPECT_LE(lb.x + lb.w / 2 + w / 2, r.xMax());
    }
}

// The achievement banner shows over the main menu, the run and the game over, and covers no
// button of theirs (nor the house ad strip shown with them); over the store, the gift shop
// and the pop-ups it waits.
TEST_F(MenuCards, TheAchievementBannerCoversNoButton) {
    const UiRectF toast = box(game, "SocialCanvas/AchievementToast");
    std::vector<eng::SceneObject*> buttons;
    for (const char* screen : {"Canvas/MainMenu", "Canvas/PlayMenu", "Canvas/GameOverMenu",
                               "AdsCanvas/Banners/BannerBottomCentre"}) {
        eng::SceneObject* s = at(game, screen);
        ASSERT_NE(s, nullptr) << screen;
        if (s->get<eng::Button>()) buttons.push_back(s);
        buttonsOf(s, buttons);
    }
    EXPECT_GT(buttons.size(), 15u);
    for (eng::SceneObject* b : buttons)
        EXPECT_FALSE(overlap(toast, withShadow(b))) << b->path();

    eng::SceneObject* boards = game.findByName("SocialBoards");
    ASSERT_NE(boards, nullptr);
    const auto* social = boards->get<game::SocialBoards>();
    ASSERT_NE(social, nullptr);
    std::vector<std::string> quiet;
    for (const auto& p : social->QuietPanels)
        if (p) quiet.push_back(p->path());
    for (const char* panel : {"Canvas/StoreMenu", "Canvas/GiftShopMenu", "Canvas/SettingMenu",
                              "Canvas/BurgerShopMenu", "Canvas/PauseMenu"})
        EXPECT_NE(std::find(quiet.begin(), quiet.end(), panel), quiet.end()) << panel;
}

// The main menu's banner strip stays under the panels that open over the main menu without
// covering any of their buttons (a tap meant for a button never lands on the ad).
TEST_F(MenuCards, TheMainMenusBannerCoversNoButtonOfThePanelsOverIt) {
    const UiRectF strip = box(game, "AdsCanvas/Banners/BannerBottomCentre");
    int checked = 0;
    for (const char* panel : {"Canvas/StoreMenu", "Canvas/GiftShopMenu", "Canvas/SettingMenu",
                              "Canvas/BurgerShopMenu", "Canvas/MainMenu"}) {
        SCOPED_TRACE(panel);
        eng::SceneObject* p = at(game, panel);
        ASSERT_NE(p, nullptr);
        std::vector<eng::SceneObject*> buttons;
        buttonsOf(p, buttons);
        for (eng::SceneObject* b : buttons) {
            EXPECT_FALSE(overlap(strip, withShadow(b))) << b->path();
            ++checked;
        }
    }
    EXPECT_GT(checked, 40);
}

}  // namespace
