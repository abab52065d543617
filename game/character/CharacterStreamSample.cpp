/*
 * Packs a character's pose into nine bytes and unpacks it again through StreamPacking. Write and
 * Read must keep the same field order and widths, since nothing in the bytes says which value
 * comes next.
 */
#include "game/character/CharacterStreamSample.h"

#include "game/character/StreamPacking.h"

namespace game {

void CharacterStreamSample::Write(net::StreamWriter& stream) const {
    stream.WriteI16(StreamPacking::PackPosition(pos.x));
    stream.WriteI16(StreamPacking::PackPosition(pos.y));
    stream.WriteI16(StreamPacking::PackPosition(pos.z));
    stream.WriteU8(StreamPacking::PackAngle(eulerY));
    stream.WriteU8(runAnimIndex);
    stream.WriteU8(StreamPacking::PackSpine(spineY));
}

bool CharacterStreamSample::Read(net::StreamReader& stream) {
    int16_t x = 0, y = 0, z = 0;
    uint8_t yaw = 0, anim = 0, spine = 0;
    stream.ReadI16(x, "position x");
    stream.ReadI16(y, "position y");
    stream.ReadI16(z, "position z");
    stream.ReadU8(yaw, "body yaw");
    stream.ReadU8(anim, "movement animation");
    stream.ReadU8(spine, "spine twist");
    // The values went into locals, so one check after all six reads is enough to leave the members
    // untouched on a short stream.
    if (!stream.ok()) return false;
    pos = {StreamPacking::UnpackPosition(x), StreamPacking::UnpackPosition(y), StreamPacking::UnpackPosition(z)};
    eulerY = StreamPacking::UnpackAngle(yaw);
    runAnimIndex = anim;
    spineY = StreamPacking::UnpackSpine(spine);
    return true;
}

}  // namespace game
