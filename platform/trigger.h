// 2D trigger areas: rectangles whose starts and ends of overlap are reported to scripts.
#pragma once

#include "platform/math.h"
#include "platform/object.h"

namespace platform {

// An area centred on its object's position (plus offset), of `size` scaled by the object's world
// scale; a size of (0, 0) uses the object's own size. Only areas of active objects with the
// component enabled take part; an area that stops taking part ends its overlaps.
//
// Checked once per frame after all movement (step 9 of the frame order). For every pair whose
// overlap began this frame, in a fixed order (pairs sorted by the areas' creation order: first by the
// earlier area, then by the later), both objects' scripts hear onTriggerEnter with the other object:
// first the earlier area's object, then the later's. Ends are reported the same way with
// onTriggerExit, all ends of a frame before all starts. Two areas on the same object never overlap.
class TriggerArea : public Component {
public:
    Vec2 size{0, 0};
    Vec2 offset{0, 0};
    // The area on the canvas now.
    Rect worldRect() const;
};

}  // namespace platform
