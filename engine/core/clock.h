#pragma once
// The game clock: game time is the sum of scaled frame times.

namespace eng {

class GameClock {
public:
    static constexpr float kFixedStep = 0.02f;
    static constexpr float kMaxFrame = 1.0f / 3.0f;

    // Everything that carries from one frame to the next, so a run begun mid-launch can be
    // simulated again from the same clock.
    struct State {
        double time = 0;
        double realTime = 0;
        double accumulator = 0;
        float scale = 1;
        long frame = 0;
    };
    State state() const { return {time_, realTime_, accumulator_, scale_, frame_}; }
    void restore(const State& s) {
        time_ = s.time;
        realTime_ = s.realTime;
        accumulator_ = s.accumulator;
        scale_ = s.scale;
        frame_ = s.frame;
    }

    double time() const { return time_; }
    float deltaTime() const { return delta_; }
    float unscaledDeltaTime() const { return unscaled_; }
    float fixedDeltaTime() const { return kFixedStep; }
    float timeScale() const { return scale_; }
    void setTimeScale(float s) { scale_ = s < 0 ? 0 : s; }
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    int vSyncCount() const { return vSync_; }
    void setVSyncCount(int n) { vSync_ = n; }
    long frame() const { return frame_; }
    double realTime() const { return realTime_; }

    // Counts a new frame; called first thing in a frame, so that anything started in it
    // (first-frame steps included) knows which frame it began in.
    void nextFrame() { ++frame_; }
    // Starts a frame of the given real duration (nextFrame() and advance() together).
    int beginFrame(float realDt) {
        nextFrame();
        return advance(realDt);
    }
    // Advances the time of the current frame; returns the number of fixed steps due.
    int advance(float realDt) {
        if (realDt > kMaxFrame) realDt = kMaxFrame;
        if (realDt < 0) realDt = 0;
        unscaled_ = realDt;
        realTime_ += realDt;
        delta_ = realDt * scale_;
        time_ += delta_;
        accumulator_ += delta_;
        int steps = 0;
        while (accumulator_ >= kFixedStep - 1e-6) {
            accumulator_ -= kFixedStep;
            ++steps;
        }
        return steps;
    }

private:
    double time_ = 0;
    double realTime_ = 0;
    double accumulator_ = 0;
    float delta_ = 0;
    float unscaled_ = 0;
    float scale_ = 1;
    int targetFrameRate_ = -1;
    int vSync_ = 1;
    long frame_ = 0;
};

}  // namespace eng
