// Which button a press at a point reaches: the last pressable thing drawn there, in the
// order the interface is drawn (canvases by sort order, an object before its "Shadow"
// children and those before its other children), with blocking images that show taking
// the press from whatever is drawn below them.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/ui.h"

using namespace eng;

namespace {

// Each case gets a Scene of its own, so no object or sort order carries over from one case to the
// next. Siblings are drawn in the order they are created, which makes the order of the helper
// calls in a case part of what it tests.
struct Scene {
    Engine engine;
    SceneObject* canvas(const std::string& name, int sortOrder, SceneObject* parent = nullptr) {
        SceneObject* o = engine.create(name, parent);
        o->add<Canvas>()->sortOrder = sortOrder;
        return o;
    }
    // A 200 x 200 box centred on the canvas (every case presses its middle).
    SceneObject* box(const std::string& name, SceneObject* parent) {
        // The box hangs from its parent's centre by its own centre, so boxes nested at any depth
        // stay in the same place. On the 1280 x 720 canvas it spans 540 to 740 across and 260 to
        // 460 up, with the pressed point (640, 360) in the middle.
        SceneObject* o = engine.create(name, parent);
        auto* r = o->add<UIRect>();
        r->anchorMin = r->anchorMax = r->pivot = {0.5f, 0.5f};
        r->size = {200, 200};
        return o;
    }
    Button* button(const std::string& name, SceneObject* parent) {
        return box(name, parent)->add<Button>();
    }
    // No sprite is set, so blocking here comes from the flag alone. The image is returned rather
    // than its object because some cases switch the flag off again.
    Image* blocker(const std::string& name, SceneObject* parent) {
        auto* img = box(name, parent)->add<Image>();
        img->setBlocksPresses(true);
        return img;
    }
};

// The scene is given as a function because it can be built only once the test has made its Scene.
struct PressCase {
    const char* what;
    std::function<void(Scene&)> build;
    const char* expected;  // the name of the button's object, or "" for none
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PressCase. Without it a failing case would be listed as raw bytes instead of its description.
void PrintTo(const PressCase& c, std::ostream* os) {
    *os << c.what;
}

class PressFinder : public ::testing::TestWithParam<PressCase> {};

TEST_P(PressFinder, TheLastPressableThingDrawnThereTakesThePress) {
    Scene s;
    GetParam().build(s);
    // The whole tree is built by now and no frame has been run, so the search works on the objects
    // just as the case left them.
    Button* b = Button::at(s.engine, {640, 360});
    // A null button becomes an empty string, which lets the cases that expect no button share this
    // comparison and keeps a miss from being dereferenced.
    EXPECT_EQ(b ? b->object()->name() : std::string(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    UI, PressFinder,
    ::testing::Values(
        PressCase{"a later sibling is on top",
                  [](Scene& s) {
                      SceneObject* c = s.canvas("C", 0);
                      s.button("First", c);
                      s.button("Second", c);
                  },
                  "Second"},
        PressCase{"a shadow child is drawn before its parent's other children",
                  [](Scene& s) {
                      SceneObject* c = s.canvas("C", 0);
                      SceneObject* parent = s.box("Parent", c);
                      s.button("Face", parent);
                      // Shadow is created last and would win by creation order; its name alone
                      // moves it below Face.
                      s.button("Shadow", parent);
                  },
                  "Face"},
        PressCase{"but after its parent",
                  [](Scene& s) {
                      SceneObject* c = s.canvas("C", 0);
                      SceneObject* parent = s.button("Parent", c)->object();
                      s.button("Shadow", parent);
                  },
                  "Shadow"},
        PressCase{"a parent's later sibling covers the parent's children",
                  [](Scene& s) {
                      SceneObject* c = s.canvas("C", 0);
                      SceneObject* parent = s.box("Parent", c);
                      // Deep lies two levels down, yet the whole subtree of Parent is drawn before
                      // After, so depth gives no advantage.
                      s.button("Deep", s.box("Inner", parent));
                      s.button("After", c);
                  },
                  "After"},
        PressCase{"a blocking panel takes the press from what is under it",
                  [](Scene& s) {
                      SceneObject* c = s.canvas("C", 0);
                      s.button("Under", c);
                      s.blocker("Dim", c);
                  },
                  ""},
        PressCase{"a button on the blocking panel is pressed",
                  [](Scene& s) {
                      SceneObject* c = s.canvas("C", 0);
                      s.button("Under", c);
                      s.button("OnPanel", s.blocker("Dim", c)->object());
                  },
                  "OnPanel"},
        PressCase{"a blocker faded out by its parent blocks nothing",
                  [](Scene& s) {
                      SceneObject* c = s.canvas("C", 0);
                      s.button("Under", c);
                      SceneObject* fade = s.box("Fade", c);
                      // The alpha is set on the parent and not on the blocker, so the search has
                      // to take the inherited alpha into account.
                      fade->get<UIRect>()->alpha = 0;
                      s.blocker("Dim", fade);
                  },
                  "Under"},
        PressCase{"a blocker that stops blocking lets presses through",
                  [](Scene& s) {
                      SceneObject* c = s.canvas("C", 0);
                      s.button("Under", c);
                      s.blocker("Dim", c)->setBlocksPresses(false);
                  },
                  "Under"},
        PressCase{"a hidden blocker blocks nothing",
                  [](Scene& s) {
                      SceneObject* c = s.canvas("C", 0);
                      s.button("Under", c);
                      // The blocker's own object stays switched on; it is its parent, Hidden, that
                      // is made inactive.
                      s.blocker("Dim", s.box("Hidden", c))->object()->parent()->setActive(false);
                  },
                  "Under"},
        PressCase{"a blocker on a lower canvas does not reach a higher one",
                  [](Scene& s) {
                      // High is created first, so creation order would put Dim on top; the sort
                      // orders 2 and 1 decide instead.
                      s.button("Front", s.canvas("High", 2));
                      s.blocker("Dim", s.canvas("Low", 1));
                  },
                  "Front"},
        PressCase{"a blocker on a higher canvas covers a lower one",
                  [](Scene& s) {
                      s.blocker("Dim", s.canvas("High", 2));
                      s.button("Back", s.canvas("Low", 1));
                  },
                  ""},
        PressCase{"a canvas inside a tree is drawn in its own turn",
                  [](Scene& s) {
                      SceneObject* outer = s.canvas("Outer", 0);
                      // Nested belongs to order 3 and Later to order 0. Walking the outer tree in
                      // one go would wrongly give Later, which is created last.
                      s.button("Nested", s.canvas("Inner", 3, outer));
                      s.button("Later", outer);
                  },
                  "Nested"},
        PressCase{"and under the tree when its order is lower",
                  [](Scene& s) {
                      SceneObject* outer = s.canvas("Outer", 5);
                      s.button("Nested", s.canvas("Inner", 3, outer));
                      s.button("Earlier", outer);
                  },
                  "Earlier"},
        PressCase{"a button under a disabled nested canvas is not drawn",
                  [](Scene& s) {
                      SceneObject* outer = s.canvas("Outer", 0);
                      s.button("Under", outer);
                      SceneObject* inner = s.canvas("Inner", 3, outer);
                      s.button("Nested", inner);
                      // The Canvas component is disabled while its object stays active. Were it
                      // still drawn, order 3 would put Nested above Under.
                      inner->get<Canvas>()->setEnabled(false);
                  },
                  "Under"},
        PressCase{"an object that blocks with a button that cannot be pressed blocks",
                  [](Scene& s) {
                      SceneObject* c = s.canvas("C", 0);
                      s.button("Under", c);
                      Image* img = s.blocker("Both", c);
                      // The press stops at this object: its button refuses it and its image keeps
                      // it from reaching Under.
                      img->object()->add<Button>()->setInteractable(false);
                  },
                  ""},
        PressCase{"an object that blocks with a button that can is that button",
                  [](Scene& s) {
                      SceneObject* c = s.canvas("C", 0);
                      s.button("Under", c);
                      s.blocker("Both", c)->object()->add<Button>();
                  },
                  "Both"},
        PressCase{"a button being removed takes no press",
                  [](Scene& s) {
                      SceneObject* c = s.canvas("C", 0);
                      s.button("Under", c);
                      // The object is destroyed before the child is added and no frame runs
                      // afterwards, so the removal has been asked for but not yet completed by a
                      // frame.
                      s.engine.destroy(s.box("Going", c));
                      s.button("Child", s.engine.findByName("Going"));
                  },
                  "Under"},
        PressCase{"a button outside the point is passed over",
                  [](Scene& s) {
                      SceneObject* c = s.canvas("C", 0);
                      s.button("Under", c);
                      // Moved 300 to the right, the box spans 840 to 1040 and misses x = 640. It
                      // is drawn last, so the search must go on to Under instead of stopping at
                      // the topmost button.
                      s.button("Aside", c)->object()->transform().setLocalPosition({300, 0, 0});
                  },
                  "Under"}));

}  // namespace
