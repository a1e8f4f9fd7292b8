#pragma once
// Rendering of text labels: fonts opened per pixel size and kept, and the textures of one
// label, rebuilt only when what it shows or the pixel size it is drawn at changes.
#include <SDL.h>

#include <memory>
#include <string>

#include "engine/ui/text.h"

namespace eng::ui_detail {

// A token that turns false when the renderer is forgotten (forgetUiRenderer), so textures
// made with it are not destroyed twice.
std::shared_ptr<bool> rendererToken(SDL_Renderer* r);
void dropRendererToken(SDL_Renderer* r);

struct TextTextures {
    SDL_Renderer* renderer = nullptr;
    std::shared_ptr<bool> rendererAlive;
    SDL_Texture* fill = nullptr;     // white glyphs, tinted by the label colour
    SDL_Texture* outline = nullptr;  // the dark outline, or null
    int w = 0, h = 0;                // texture size in pixels (both textures)
    int margin = 0;                  // outline pixels around the text block
    float pxPerUnit = 0;             // pixels per canvas unit it was rendered at
    int renders = 0;                 // how often it was (re)rendered, for tests
    // What it shows.
    std::string text, font;
    float size = 0, outlineWidth = 0;
    Text::Align align = Text::Align::Center;

    ~TextTextures() { release(); }
    void release();
    bool empty() const { return fill == nullptr; }
};

// Makes sure the label's textures show its current text at about pxPerUnit pixels per
// canvas unit; returns false when there is nothing to draw.
bool prepareText(Text& label, const std::string& fontFile, SDL_Renderer* r, float pxPerUnit);

}  // namespace eng::ui_detail
