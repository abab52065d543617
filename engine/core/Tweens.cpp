/*
 * Animates values over time through closures. The factories build tweens that read a start value
 * in begin and write a blend in apply; a Sequence collects them into groups, where the tweens of
 * one group run together and the groups run in turn. Play stores a sequence, and Tick advances
 * each stored one and drops those finished, killed or left without their owner. Kills only mark an
 * entry, which stays in the list until the next Tick erases it.
 */
#include "engine/core/Tweens.h"

#include <algorithm>
#include <memory>

#include "engine/core/GameObject.h"

namespace engine {

namespace {
Tween VectorTween(Ref<GameObject> owner, std::function<glm::vec3(Transform&)> get,
                  std::function<void(Transform&, glm::vec3)> set, glm::vec3 to, double seconds) {
    // Shared because begin writes the start value and apply reads it from a separate closure.
    // Copies of this tween share it too.
    auto from = std::make_shared<glm::vec3>();
    Tween t;
    t.duration = seconds;
    // Reading at the start, not at construction, lets a tween appended after another continue from
    // where that one left the object.
    t.begin = [=] {
        if (GameObject* o = owner.get()) *from = get(o->transform());
    };
    t.apply = [=](float k) {
        if (GameObject* o = owner.get()) set(o->transform(), *from + (to - *from) * k);
    };
    return t;
}
}  // namespace

Tween Tween::Position(Transform& target, glm::vec3 to, double seconds) {
    return VectorTween(&target.gameObject(), [](Transform& t) { return t.position(); },
                       [](Transform& t, glm::vec3 v) { t.SetPosition(v); }, to, seconds);
}

Tween Tween::LocalPosition(Transform& target, glm::vec3 to, double seconds) {
    return VectorTween(&target.gameObject(), [](Transform& t) { return t.localPosition(); },
                       [](Transform& t, glm::vec3 v) { t.SetLocalPosition(v); }, to, seconds);
}

Tween Tween::Scale(Transform& target, glm::vec3 to, double seconds) {
    return VectorTween(&target.gameObject(), [](Transform& t) { return t.localScale(); },
                       [](Transform& t, glm::vec3 v) { t.SetLocalScale(v); }, to, seconds);
}

// Both functions are called unchecked, so they must be set, and whatever they refer to must live
// as long as the tween can run.
Tween Tween::Opacity(std::function<float()> get, std::function<void(float)> set, float to,
                     double seconds) {
    auto from = std::make_shared<float>(0);
    Tween t;
    t.duration = seconds;
    t.begin = [=] { *from = get(); };
    t.apply = [=](float k) { set(*from + (to - *from) * k); };
    return t;
}

Sequence& Sequence::Append(Tween tween) {
    groups_.push_back({std::move(tween)});
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    if (groups_.empty()) return Append(std::move(tween));
    groups_.back().push_back(std::move(tween));
    return *this;
}

// A tween with a duration but no functions: it only gives its group a length.
Sequence& Sequence::AppendInterval(double seconds) {
    Tween wait;
    wait.duration = seconds;
    return Append(std::move(wait));
}

// The step has zero duration, so it fires when its group starts and, unless longer tweens are
// joined to it, the sequence moves on in the same tick.
Sequence& Sequence::AppendCallback(std::function<void()> call) {
    Tween step;
    step.call = std::move(call);
    return Append(std::move(step));
}

TweenId Tweens::Play(GameObject* owner, Sequence sequence) {
    TweenId id = ++lastId_;
    Running r;
    r.id = id;
    // The raw pointer is only compared. Together with the Ref it tells a destroyed owner (key set,
    // Ref empty) from no owner at all (key null).
    r.ownerKey = owner;
    r.owner = owner;
    r.seq = std::move(sequence);
    // A delay is negative elapsed time: 0.5 s starts at -0.5, and a frame that crosses zero
    // carries its surplus into the first group.
    r.elapsed = -r.seq.delay_;
    running_.push_back(std::move(r));
    return id;
}

float Tweens::Apply(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        // Passes the target before settling on it: t = 0.5 gives about 1.09, so setters can
        // receive values beyond the end value.
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            float u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

// One call can cross several groups. With linear groups of 0.2 s and 0.5 s, a first step of 0.3 s
// puts the first at its end and the second at 0.1 / 0.5 = 0.2.
bool Tweens::Advance(Running& r, double dt) {
    r.elapsed += dt;
    while (r.group < r.seq.groups_.size()) {
        if (r.elapsed < 0) return false;  // still in the delay
        auto& group = r.seq.groups_[r.group];
        if (!r.groupStarted) {
            r.groupStarted = true;
            for (auto& t : group) {
                if (t.begin) t.begin();
                if (t.call) t.call();
            }
        }
        // The longest tween sets the group's length; shorter ones are held at their end value,
        // since Apply clamps progress to 1.
        double length = 0;
        for (auto& t : group) length = std::max(length, t.duration);
        for (auto& t : group)
            if (t.apply) t.apply(Apply(t.ease, t.duration > 0 ? float(r.elapsed / t.duration) : 1.0f));
        if (r.elapsed < length) return false;
        r.elapsed -= length;  // the leftover time carries into the next step
        ++r.group;
        r.groupStarted = false;
    }
    return true;
}

void Tweens::Finish(Running& r) {
    r.killed = true;
    if (r.seq.onComplete_) r.seq.onComplete_();
}

void Tweens::Tick(double scaledDelta, double unscaledDelta) {
    const size_t n = running_.size();  // tweens started by a callback begin next frame
    for (size_t i = 0; i < n; ++i) {
        if (running_[i].killed) continue;
        // The owner is gone, so the sequence ends without its completion callback.
        if (running_[i].ownerKey && !running_[i].owner) {
            running_[i].killed = true;
            continue;
        }
        double dt = running_[i].seq.unscaled_ ? unscaledDelta : scaledDelta;
        if (Advance(running_[i], dt)) {
            // Moved to a local first, because the callback may call Play, which can reallocate
            // running_ while the function is still executing.
            auto done = std::move(running_[i].seq.onComplete_);
            running_[i].killed = true;
            if (done) done();
        }
    }
    std::erase_if(running_, [](const Running& r) { return r.killed; });
}

void Tweens::Kill(TweenId id, bool complete) {
    for (auto& r : running_) {
        if (r.id != id || r.killed) continue;
        if (complete) {
            // The huge step runs through any remaining delay and groups, so outstanding callbacks
            // fire in order and the values land on their targets. Without complete they stay where
            // they are.
            Advance(r, 1e12);
            Finish(r);
        }
        r.killed = true;
    }
}

// No completion callbacks run here. A null owner matches the animations played without one.
void Tweens::KillAll(const GameObject* owner) {
    for (auto& r : running_)
        if (r.ownerKey == owner) r.killed = true;
}

bool Tweens::IsPlaying(TweenId id) const {
    for (auto& r : running_)
        if (r.id == id && !r.killed) return true;
    return false;
}

}  // namespace engine
