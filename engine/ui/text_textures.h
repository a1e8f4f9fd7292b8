#pragma once
// Rendering of text labels: fonts opened per pixel size and kept, and the textures of one
// label, rebuilt only when what it shows, the pixel size it is drawn at or the backend that
// draws it changes.
#include <SDL.h>

#include <memory>
#include <string>

#include "engine/render/draw_backend.h"
#include "engine/ui/text.h"

namespace eng::ui_detail {

struct TextTextures {
    // Made by the backend that draws the label; left empty if that backend goes first.
    std::unique_ptr<Texture> fill;     // white glyphs, tinted by the label colour
    std::unique_ptr<Texture> outline;  // the dark outline, or null
    int w = 0, h = 0;                  // texture size in pixels (both textures)
    int margin = 0;                    // outline pixels around the text block
    float pxPerUnit = 0;               // pixels per canvas unit it was rendered at
    int renders = 0;                   // how often it was (re)rendered, for tests
    uint64_t backend = 0;              // serial of the backend it was rendered for, 0: none
    // What it shows.
    std::string text, font;
    float size = 0, outlineWidth = 0;
    Text::Align align = Text::Align::Center;

    void release();
    bool empty() const { return fill == nullptr; }
};

// Makes sure the label's textures show its current text at about pxPerUnit pixels per
// canvas unit, made by that backend; returns false when there is nothing to draw.
bool prepareText(Text& label, const std::string& fontFile, DrawBackend& backend, float pxPerUnit);

}  // namespace eng::ui_detail
