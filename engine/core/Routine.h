#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

using RoutineId = uint64_t;
using InvokeId = uint64_t;

// What a suspended routine waits for before it is resumed.
struct RoutineWait {
    enum class Kind { NextFrame, Frames, Seconds, RealSeconds, Until } kind = Kind::NextFrame;
    int64_t frames = 0;        // Frames: frame count to reach
    double untilSeconds = 0;   // Seconds (scaled time) or RealSeconds (real time) to reach
    std::function<bool()> predicate;  // Until
};

// A timed routine: a coroutine started by Component::StartRoutine that runs at once up to
// its first co_await, then is resumed after the frame's updates once its wait is over.
//   Routine Blink() { while (true) { co_await WaitSeconds(0.5); Toggle(); } }
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::coroutine_handle<promise_type> child;  // a nested routine this one waits for

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle release() { return std::exchange(handle_, {}); }
    bool valid() const { return bool(handle_); }

    // `co_await Child();` runs the child at once and resumes this routine when it ends.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    bool await_suspend(std::coroutine_handle<promise_type> parent) {
        handle_.resume();
        if (handle_.done()) return false;  // finished without waiting: carry on at once
        parent.promise().child = handle_;  // the scheduler now drives the child
        return true;
    }
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) { h.promise().wait = wait; }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Wait for the next frame.
detail::WaitAwaiter NextFrame();
// Wait for `count` frames (0 behaves as NextFrame).
detail::WaitAwaiter WaitFrames(int count);
// Wait for scaled seconds of game time.
detail::WaitAwaiter WaitSeconds(double seconds);
// Wait for real seconds, whatever the time scale.
detail::WaitAwaiter WaitRealSeconds(double seconds);
// Wait until the condition holds (checked once a frame).
detail::WaitAwaiter WaitUntil(std::function<bool()> condition);

}  // namespace engine
