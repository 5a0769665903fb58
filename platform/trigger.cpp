// 2D trigger areas and the per-frame overlap check that reports starts and ends in a fixed order.
#include "platform/trigger.h"

#include <algorithm>
#include <cmath>

#include "platform/detail/scene_impl.h"
#include "platform/script.h"

namespace platform {

Rect TriggerArea::worldRect() const {
    const SceneObject& o = gameObject();
    const Vec3 p = o.position();
    const Vec3 s = o.lossyScale();
    const Vec2 base = (size.x == 0 && size.y == 0) ? o.size() : size;
    const float w = std::fabs(base.x * s.x), h = std::fabs(base.y * s.y);
    const float cx = p.x + offset.x * s.x, cy = p.y + offset.y * s.y;
    return {cx - w / 2, cy - h / 2, w, h};
}

void SceneManager::Impl::notifyTrigger(SceneObject& to, SceneObject& other, bool enter) {
    // Components may be added by the hooks themselves: index, and read the size each time.
    for (std::size_t i = 0; i < to.components_.size(); ++i) {
        if (to.destroyed_) return;
        auto* s = dynamic_cast<Script*>(to.components_[i].get());
        if (!s || !s->awoken_) continue;
        if (enter)
            s->onTriggerEnter(other);
        else
            s->onTriggerExit(other);
    }
}

void SceneManager::Impl::checkTriggers() {
    live.clear();
    for (const AreaReg& r : areas) {
        SceneObject& o = r.area->gameObject();
        if (r.area->enabled() && !o.destroyed_ && o.activeInHierarchy())
            live.push_back({r.serial, &o, r.area->worldRect()});
    }
    current.clear();
    for (std::size_t i = 0; i < live.size(); ++i)
        for (std::size_t j = i + 1; j < live.size(); ++j) {
            const LiveArea& x = live[i];
            const LiveArea& y = live[j];
            if (x.object == y.object || !x.rect.overlaps(y.rect)) continue;
            const ObjectId a = x.object->id_, b = y.object->id_;
            current.push_back({std::min(a, b), std::max(a, b), x.object, y.object, x.serial, y.serial, 1});
        }
    auto byKey = [](const Pair& p, const Pair& q) {
        if (p.lo != q.lo) return p.lo < q.lo;
        if (p.hi != q.hi) return p.hi < q.hi;
        return p.sa != q.sa ? p.sa < q.sa : p.sb < q.sb;
    };
    std::sort(current.begin(), current.end(), byKey);
    // Several areas of one object overlapping the other object's count as one overlap of the pair.
    std::size_t w = 0;
    for (std::size_t r = 0; r < current.size(); ++r) {
        if (w > 0 && current[w - 1].lo == current[r].lo && current[w - 1].hi == current[r].hi)
            ++current[w - 1].count;
        else
            current[w++] = current[r];
    }
    current.resize(w);

    ended.clear();
    began.clear();
    // Sized for the worst case up front, so that capacity follows the most pairs ever seen at once.
    if (ended.capacity() < overlapping.size()) ended.reserve(overlapping.size() * 2);
    if (began.capacity() < current.size()) began.reserve(current.size() * 2);
    std::size_t i = 0, j = 0;
    while (i < overlapping.size() || j < current.size()) {
        if (j == current.size() ||
            (i < overlapping.size() && (overlapping[i].lo < current[j].lo ||
                                        (overlapping[i].lo == current[j].lo && overlapping[i].hi < current[j].hi)))) {
            ended.push_back(overlapping[i++]);
        } else if (i == overlapping.size() || current[j].lo < overlapping[i].lo ||
                   (current[j].lo == overlapping[i].lo && current[j].hi < overlapping[i].hi)) {
            began.push_back(current[j++]);
        } else {
            // Still overlapping: keep the order of the first report.
            current[j].a = overlapping[i].a;
            current[j].b = overlapping[i].b;
            current[j].sa = overlapping[i].sa;
            current[j].sb = overlapping[i].sb;
            ++i, ++j;
        }
    }
    overlapping.swap(current);
    if (ended.empty() && began.empty()) return;
    auto byOrder = [](const Pair& p, const Pair& q) { return p.sa != q.sa ? p.sa < q.sa : p.sb < q.sb; };
    std::sort(ended.begin(), ended.end(), byOrder);
    std::sort(began.begin(), began.end(), byOrder);
    // Hooks may mark objects destroyed but never delete them before step 10: the pointers hold.
    for (const Pair& p : ended) {
        notifyTrigger(*p.a, *p.b, false);
        notifyTrigger(*p.b, *p.a, false);
    }
    for (const Pair& p : began) {
        notifyTrigger(*p.a, *p.b, true);
        notifyTrigger(*p.b, *p.a, true);
    }
}

}  // namespace platform
