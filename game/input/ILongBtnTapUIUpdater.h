#pragma once

namespace game {

// Shows how far a long tap has come: 0..1, and a little beyond at the end.
class ILongBtnTapUIUpdater {
public:
    virtual ~ILongBtnTapUIUpdater() = default;
    virtual void SetValue(float value) = 0;
};

}  // namespace game
