#pragma once
// A draw backend for tests that draws nothing and keeps the lists it is given, with
// textures that hold no pixels; its traits are the test's to set.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/draw_backend.h"
#include "engine/render/draw_list.h"

namespace eng {

class RecordingBackend final : public DrawBackend {
public:
    class Plain final : public Texture {
    public:
        Plain(DrawBackend& b, int w, int h) : Texture(b, w, h) {}
        bool dropped = false;

    private:
        void dropPixels() override { dropped = true; }
    };

    explicit RecordingBackend(Traits traits = {}) : traits_(traits) {}
    ~RecordingBackend() override { orphanTextures(); }
    std::string name() const override { return "recording"; }
    Traits traits() const override { return traits_; }
    bool outputSize(int& w, int& h) override {
        w = 320;
        h = 180;
        return true;
    }
    Uint32 textureFormat() const override { return SDL_PIXELFORMAT_ARGB8888; }
    std::unique_ptr<Texture> makeTexture(SDL_Surface* s) override {
        return s ? std::make_unique<Plain>(*this, s->w, s->h) : nullptr;
    }
    void draw(const DrawList& list) override { drawn.push_back(list); }
    void finish() override {}
    void present() override {}
    bool readPixels(SDL_Surface*) override { return false; }

    std::vector<DrawList> drawn;

private:
    Traits traits_;
};

}  // namespace eng
