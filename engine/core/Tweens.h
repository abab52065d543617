#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"

namespace engine {

class App;
class GameObject;
class Transform;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutBack };

// One value animation: over `duration` seconds, from the value read when it starts to
// the target value. Built by the helpers below, played alone or inside a Sequence.
struct Tween {
    double duration = 0;
    Ease ease = Ease::Linear;
    std::function<void()> begin;        // reads the starting value
    std::function<void(float)> apply;   // eased progress 0..1
    std::function<void()> call;         // a callback step

    static Tween Position(Transform& target, glm::vec3 to, double seconds);
    static Tween LocalPosition(Transform& target, glm::vec3 to, double seconds);
    static Tween Scale(Transform& target, glm::vec3 to, double seconds);
    // Opacity of anything that exposes one (a UI element, a material); the getter is read
    // when the tween starts.
    static Tween Opacity(std::function<float()> get, std::function<void(float)> set, float to,
                         double seconds);
    Tween& SetEase(Ease e) {
        ease = e;
        return *this;
    }
};

// Steps played one after the other; Join runs a step alongside the one before it.
class Sequence {
public:
    Sequence& Append(Tween tween);
    Sequence& Join(Tween tween);
    Sequence& AppendInterval(double seconds);
    Sequence& AppendCallback(std::function<void()> call);
    Sequence& SetDelay(double seconds) {
        delay_ = seconds;
        return *this;
    }
    Sequence& OnComplete(std::function<void()> call) {
        onComplete_ = std::move(call);
        return *this;
    }
    Sequence& SetUnscaled(bool unscaled) {
        unscaled_ = unscaled;
        return *this;
    }

private:
    friend class Tweens;
    std::vector<std::vector<Tween>> groups_;
    double delay_ = 0;
    bool unscaled_ = false;
    std::function<void()> onComplete_;
};

using TweenId = uint64_t;

// The running value animations of one App, advanced after the frame's updates. An
// animation bound to an object ends silently when the object is destroyed.
class Tweens {
public:
    TweenId Play(GameObject* owner, Sequence sequence);
    TweenId Play(GameObject* owner, Tween tween) { return Play(owner, Sequence().Append(std::move(tween))); }
    void Kill(TweenId id, bool complete = false);  // complete: jump to the end and call back
    void KillAll(const GameObject* owner);
    bool IsPlaying(TweenId id) const;
    size_t Count() const { return running_.size(); }

    void Tick(double scaledDelta, double unscaledDelta);

private:
    struct Running {
        TweenId id;
        const GameObject* ownerKey;
        Ref<GameObject> owner;
        Sequence seq;
        double elapsed = 0;  // within the current group, after the delay
        size_t group = 0;
        bool groupStarted = false;
        bool killed = false;
    };
    static float Apply(Ease ease, float t);
    bool Advance(Running& r, double dt);  // true when finished
    void Finish(Running& r);
    std::vector<Running> running_;
    TweenId lastId_ = 0;
};

}  // namespace engine
