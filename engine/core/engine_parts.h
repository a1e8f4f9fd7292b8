#pragma once
// What other modules keep for one engine: the renderer's live sprites and cameras, the
// interface's canvases and buttons. Each kind is one object, made on first use and destroyed
// with the engine after its scene objects, so components reach it until their last call.
// Nothing here knows the kinds it holds.
#include <memory>
#include <vector>

namespace eng {

class EngineParts {
public:
    template <class T>
    T& get() {
        const void* key = keyOf<T>();
        for (Part& p : parts_)
            if (p.key == key) return *static_cast<T*>(p.object.get());
        T* made = new T();
        parts_.push_back({key, Owned(made, [](void* o) { delete static_cast<T*>(o); })});
        return *made;
    }

private:
    using Owned = std::unique_ptr<void, void (*)(void*)>;
    struct Part {
        const void* key;
        Owned object;
    };
    // One address per kind.
    template <class T>
    static const void* keyOf() {
        static const char key = 0;
        return &key;
    }
    std::vector<Part> parts_;
};

}  // namespace eng
