/*
 * Scales positions and angles to stream units, then narrows them: 1.5 units become 75, 90 degrees
 * become 63.
 */
#include "game/character/StreamPacking.h"

#include "game/util/GeneralUtils.h"

namespace game {

int16_t StreamPacking::PackPosition(float units) { return GeneralUtils::ShortIt(units * kPositionScale); }

uint8_t StreamPacking::PackAngle(float degrees) { return GeneralUtils::ByteIt(degrees * kAngleScale); }

}  // namespace game
