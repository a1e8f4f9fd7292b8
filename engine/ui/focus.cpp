/*
 * Chooses the button that the keyboard acts on and turns a key's press and release into a click.
 * The focused button, the held button and the ring flag live in the engine's ui registry, so these
 * static methods share state only through it. A stored focus is tested again whenever it is read,
 * because a button can be covered or disabled after it was focused. hold() comes first, then
 * release() or cancel() ends it.
 */
#include "engine/ui/focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_internal.h"

namespace eng {

namespace {

constexpr float kRowTolerance = 30;  // canvas units: centres this close in height share a row

Vec2 centreOf(const Button& b) {
    const UiFrame f = b.frame();
    return f.toCanvas.apply(f.local.center());
}

bool onCanvas(Vec2 p) {
    return p.x >= 0 && p.x <= float(kCanvasWidth) && p.y >= 0 && p.y <= float(kCanvasHeight);
}

// Whether a press at the button's centre would reach it now.
bool takesPress(Engine& e, Button* b) {
    if (!b || !b->isLive() || !b->interactable()) return false;
    const Vec2 c = centreOf(*b);
    // Only the centre is probed: a button whose edges show but whose centre is covered does not
    // qualify.
    return onCanvas(c) && Button::at(e, c) == b;
}

}  // namespace

bool Focus::canTake(Engine& e, Button* b) {
    return takesPress(e, b);
}

std::vector<Button*> Focus::candidates(Engine& e) {
    struct Entry {
        Button* b;
        Vec2 c;
    };
    std::vector<Entry> list;
    for (Button* b : ui_detail::registry(e).buttons)
        if (takesPress(e, b)) list.push_back({b, centreOf(*b)});
    // Top to bottom, then rows of near-equal height left to right. Grouping after a full
    // sort keeps the order well defined however the centres are spread.
    std::stable_sort(list.begin(), list.end(),
                     [](const Entry& x, const Entry& y) { return x.c.y > y.c.y; });
    std::vector<Button*> out;
    out.reserve(list.size());
    for (size_t row = 0; row < list.size();) {
        // Height is measured from the row's first, highest centre, not between neighbours. Centres
        // at 100, 80 and 60 give a row of two (100 - 80 = 20) and a new row at 60 (100 - 60 = 40).
        size_t end = row + 1;
        while (end < list.size() && list[row].c.y - list[end].c.y <= kRowTolerance) ++end;
        std::stable_sort(list.begin() + long(row), list.begin() + long(end),
                         [](const Entry& x, const Entry& y) { return x.c.x < y.c.x; });
        for (size_t i = row; i < end; ++i) out.push_back(list[i].b);
        row = end;
    }
    return out;
}

// A focus that fails the test is hidden, not cleared, so it comes back once the button can take a
// press again.
Button* Focus::current(Engine& e) {
    Button* b = ui_detail::registry(e).focused.get();
    return takesPress(e, b) ? b : nullptr;
}

bool Focus::ringShown(Engine& e) {
    return ui_detail::registry(e).ringShown && current(e);
}

void Focus::set(Engine& e, Button* b) {
    auto& reg = ui_detail::registry(e);
    reg.focused.reset(b);
    reg.ringShown = b != nullptr;
}

void Focus::hideRing(Engine& e) {
    ui_detail::registry(e).ringShown = false;
}

Button* Focus::move(Engine& e, Move m, Button* start) {
    const std::vector<Button*> list = candidates(e);
    if (list.empty()) {
        set(e, nullptr);
        return nullptr;
    }
    Button* from = current(e);
    if (!from || !ui_detail::registry(e).ringShown) {
        // The first key shows where the focus is before moving it.
        Button* first = std::find(list.begin(), list.end(), start) != list.end() ? start
                                                                                 : list.front();
        set(e, first);
        return first;
    }
    // Stays as it is when no button lies that way, so an arrow then leaves the focus in place.
    Button* to = from;
    const long n = long(list.size());
    const long i = long(std::find(list.begin(), list.end(), from) - list.begin());
    if (m == Move::Next) {
        to = list[size_t((i + 1) % n)];
    } else if (m == Move::Previous) {
        // Adding n keeps the dividend from going negative: with three buttons, index 0 steps back
        // to (0 + 3 - 1) % 3 = 2.
        to = list[size_t((i + n - 1) % n)];
    } else {
        Vec2 dir{0, 0};
        if (m == Move::Up) dir = {0, 1};
        if (m == Move::Down) dir = {0, -1};
        if (m == Move::Left) dir = {-1, 0};
        if (m == Move::Right) dir = {1, 0};
        const Vec2 c = centreOf(*from);
        float best = std::numeric_limits<float>::max();
        for (Button* b : list) {
            if (b == from) continue;
            const Vec2 d = centreOf(*b) - c;
            const float along = d.x * dir.x + d.y * dir.y;
            // Drops buttons behind or level with the focus.
            if (along <= 1) continue;
            const float across = std::fabs(d.x * dir.y - d.y * dir.x);
            if (across > 2 * along) continue;  // more to the side than that way
            // Straight ahead beats a little nearer but far off to the side.
            const float score = along + 2 * across;
            // A button 100 straight ahead scores 100 and beats one 80 ahead and 30 aside, which
            // scores 80 + 60 = 140. On a tie the earlier in reading order stays.
            if (score < best) {
                best = score;
                to = b;
            }
        }
    }
    set(e, to);
    return to;
}

void Focus::hold(Engine& e, Button* b) {
    auto& reg = ui_detail::registry(e);
    if (Button* old = reg.held.get()) old->setHeld(false);
    reg.held.reset(b);
    if (b) b->setHeld(true);
}

Button* Focus::held(Engine& e) {
    return ui_detail::registry(e).held.get();
}

bool Focus::release(Engine& e) {
    auto& reg = ui_detail::registry(e);
    Button* b = reg.held.get();
    // Cleared before click() runs, so a hold begun by the click's callback is not wiped out here.
    reg.held.reset(nullptr);
    if (!b) return false;
    b->setHeld(false);
    // Tested again because the button may have been covered or disabled while the key was down; it
    // then comes up without a click.
    const bool clicks = takesPress(e, b);
    if (clicks) b->click();
    return clicks;
}

void Focus::cancel(Engine& e) {
    hold(e, nullptr);
}

}  // namespace eng
