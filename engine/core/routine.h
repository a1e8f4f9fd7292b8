#pragma once
// Timed routines as C++20 coroutines.
//
//   Routine Blink() { show(); co_await Wait(0.5f); hide(); co_await NextFrame(); ... }
//
// Calling a routine function runs its body at once, up to its first wait; handing the
// returned Routine to Behaviour::startRoutine lets the engine resume it when its wait is
// over (waits count game time, so they stand still at time scale 0). The engine destroys a
// routine together with the behaviour that hosts it.
//
// An exception thrown inside a routine ends it: the promise keeps the exception and the
// frame stays suspended at its end, so the Routine object still owns it and frees it once.
// The engine rethrows it to whoever started or resumed the routine (Engine::startRoutine,
// the routine step of the frame), as if the body had been an ordinary call.
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace eng {

enum class WaitKind { None, Seconds, Frame, Until };

class Routine {
public:
    struct promise_type {
        WaitKind kind = WaitKind::None;
        float seconds = 0;             // for Seconds, until the scheduler converts it
        double resumeAt = 0;           // game time at which a Seconds wait ends
        bool resumeAtSet = false;
        long suspendFrame = -1;        // frame in which the routine last suspended
        std::function<bool()> until;   // for Until
        std::exception_ptr error;      // what ended the routine, if it threw

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        // Rethrowing from here would leave the frame's ownership to the compiler's unwinding
        // of the ramp, which frees it a second time when the Routine object is destroyed.
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    Handle handle() const { return h_; }
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    // When the body threw: frees the frame and rethrows what it threw. Otherwise nothing.
    void rethrowIfFailed() {
        if (!h_ || !h_.promise().error) return;
        std::exception_ptr e = std::exchange(h_.promise().error, nullptr);
        reset();
        std::rethrow_exception(e);
    }

private:
    Handle h_{};
};

// co_await Wait(s): wait s seconds of game time (0 waits until the next frame).
struct Wait {
    constexpr explicit Wait(float s) noexcept : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        auto& p = h.promise();
        p.kind = WaitKind::Seconds;
        p.seconds = seconds;
        p.resumeAtSet = false;
    }
    void await_resume() const noexcept {}
};

// co_await NextFrame(): wait one frame (runs at time scale 0 too).
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().kind = WaitKind::Frame; }
    void await_resume() const noexcept {}
};

// co_await WaitUntil(pred): checked once a frame, after the frame ticks.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
    std::function<bool()> pred;
    bool await_ready() const { return pred(); }
    void await_suspend(Routine::Handle h) {
        h.promise().kind = WaitKind::Until;
        h.promise().until = std::move(pred);
    }
    void await_resume() const noexcept {}
};

}  // namespace eng
