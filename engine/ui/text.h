#pragma once
// A user-interface text label drawn with SDL_ttf. "\n" starts a new line. The rendered
// lines are kept as textures until the text, font, size or drawn pixel size changes;
// colour and alpha changes only re-tint them.
#include <memory>
#include <string>

#include "engine/core/animatable.h"
#include "engine/core/type_registry.h"

namespace eng {

namespace ui_detail {
struct TextTextures;
}

class Text : public Component, public Animatable {
public:
    enum class Align { Left, Center, Right };
    enum class VAlign { Top, Middle, Bottom };

    Text();
    ~Text() override;
    static void describe(TypeBuilder<Text>& b);

    const std::string& text() const { return text_; }
    void setText(std::string t) { text_ = std::move(t); }
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    // "display" (rounded, for titles and numbers) or "plain".
    const std::string& font() const { return font_; }
    void setFont(std::string f) { font_ = std::move(f); }
    // Glyph size in canvas units.
    float size() const { return size_; }
    void setSize(float s) { size_ = s; }
    Align align() const { return align_; }
    void setAlign(Align a) { align_ = a; }
    VAlign valign() const { return valign_; }
    void setVAlign(VAlign a) { valign_ = a; }
    // Width of the dark outline in canvas units; 0 draws none.
    float outline() const { return outline_; }
    void setOutline(float w) { outline_ = w < 0 ? 0 : w; }

    // Animatable
    Color animColor() const override { return color_; }
    void setAnimColor(Color c) override { color_ = c; }

    // Rendered textures, kept by the user-interface drawing.
    ui_detail::TextTextures& textures() { return *textures_; }

private:
    std::string text_;
    std::string font_ = "display";
    float size_ = 36;
    Color color_{};
    Align align_ = Align::Center;
    VAlign valign_ = VAlign::Middle;
    float outline_ = 0;
    std::unique_ptr<ui_detail::TextTextures> textures_;
};

}  // namespace eng
