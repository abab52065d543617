/*
 * Finds faults in a laid-out screen from the element tree alone. Collect first flattens the tree
 * into a list of drawn widgets, parents before children, with each box cut to the lists around it.
 * CheckLayout then tests each widget by itself (text, holder, screen edge) and afterwards in pairs
 * for overlap, where a window under the later widget may excuse the pair. Finally it sorts the
 * faults and merges repeats.
 */
#include "engine/ui/LayoutCheck.h"

#include <algorithm>
#include <optional>
#include <tuple>
#include <typeinfo>

#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIRoot.h"

namespace engine {

namespace {

constexpr float kSlack = 0.5f;  // reference pixels of rounding two touching boxes may share

struct Shown {
    const UIElement* element;
    UIRect box;   // as far as the lists above it show it
    size_t order;  // draw order
};

std::optional<UIRect> Intersect(const UIRect& a, const UIRect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // An overlap no deeper than kSlack on either axis counts as touching: boxes spanning 0 to 100
    // and 99.6 to 200 share 0.4 and give nothing.
    if (x1 - x0 <= kSlack || y1 - y0 <= kSlack) return std::nullopt;
    return UIRect{x0, y0, x1 - x0, y1 - y0};
}

// Each side of `inner` may stick out by up to kSlack, so rounding in the layout is not reported as
// a fault.
bool Inside(const UIRect& inner, const UIRect& outer) {
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.x + inner.width <= outer.x + outer.width + kSlack &&
           inner.y + inner.height <= outer.y + outer.height + kSlack;
}

bool Covers(const UIRect& outer, const UIRect& inner) { return Inside(inner, outer); }

// Strict: an element is not its own ancestor, so callers that need that case compare the pointers
// themselves.
bool IsAncestor(const UIElement* up, const UIElement* e) {
    for (const UIElement* p = e->parent(); p; p = p->parent())
        if (p == up) return true;
    return false;
}

bool IsWidget(const UIElement& e) {
    if (auto* label = dynamic_cast<const Label*>(&e)) return !label->text.empty();
    if (auto* panel = dynamic_cast<const Panel*>(&e)) return panel->hasBackground();
    // A bare Selectable is an input area (a look area under the HUD): nothing is drawn.
    if (auto* s = dynamic_cast<const Selectable*>(&e)) return typeid(*s) != typeid(Selectable);
    return dynamic_cast<const Image*>(&e) || dynamic_cast<const ScrollList*>(&e);
}

// Holders whose box their children are drawn on: a child must stay inside.
bool HoldsItsChildren(const UIElement& e) {
    if (dynamic_cast<const ScrollList*>(&e)) return false;  // rows scroll through it
    if (auto* panel = dynamic_cast<const Panel*>(&e)) return panel->hasBackground();
    return dynamic_cast<const Image*>(&e) || dynamic_cast<const Selectable*>(&e);
}

// Walks depth first and appends as it goes, so an element's place in `out` is also its draw order;
// the pair check in CheckLayout relies on this. `clip` is the visible part of the enclosing lists,
// or empty when no list is above.
void Collect(const UIElement& e, std::optional<UIRect> clip, std::vector<Shown>& out) {
    // Returning here drops the whole subtree. The negated comparison also treats a NaN opacity as
    // hidden.
    if (!e.IsVisibleInHierarchy() || !(e.EffectiveOpacity() > 0)) return;
    UIRect box = e.rect();
    if (clip) {
        const std::optional<UIRect> seen = Intersect(box, *clip);
        if (!seen) return;  // scrolled out of its list
        box = *seen;
    }
    if (IsWidget(e)) out.push_back({&e, box, out.size()});
    // Only a list narrows the clip; other elements pass it on unchanged, so a label deep inside a
    // row is still cut by its list. A list within a list is cut to what both show.
    std::optional<UIRect> inner = clip;
    if (dynamic_cast<const ScrollList*>(&e)) inner = clip ? Intersect(e.rect(), *clip) : std::optional(e.rect());
    if (dynamic_cast<const ScrollList*>(&e) && !inner) return;
    for (const auto& child : e.children()) Collect(*child, inner, out);
}

std::string KindName(const UIElement& e) {
    if (dynamic_cast<const ScrollList*>(&e)) return "list";
    if (dynamic_cast<const Label*>(&e)) return "label";
    if (dynamic_cast<const Image*>(&e)) return "image";
    if (dynamic_cast<const Selectable*>(&e)) return "control";
    return "panel";
}

// The flag is inherited: setting mayOverlap on a container frees everything below it from the
// overlap rule.
bool OptedOut(const UIElement& e) {
    for (const UIElement* p = &e; p; p = p->parent())
        if (p->mayOverlap) return true;
    return false;
}

// The outermost panel with a background in `later`'s chain (itself included) that does not
// hold `earlier`: the window `later` is drawn on, over `earlier`.
const Panel* WindowOver(const UIElement& later, const UIElement& earlier) {
    // Climbs from `later` and stops at the first element that is `earlier` or holds it, because a
    // background shared by both separates nothing. For a label in window W on screen S, with
    // `earlier` elsewhere on S, the climb records W, stops at S and returns W. Null means no
    // window lies between the two.
    const Panel* window = nullptr;
    for (const UIElement* p = &later; p; p = p->parent()) {
        if (p == &earlier || IsAncestor(p, &earlier)) break;
        if (auto* panel = dynamic_cast<const Panel*>(p); panel && panel->hasBackground()) window = panel;
    }
    return window;
}

}  // namespace

const char* ToString(LayoutFault::Kind kind) {
    switch (kind) {
        case LayoutFault::Kind::Overlap: return "overlap";
        case LayoutFault::Kind::ShowsThrough: return "shows through";
        case LayoutFault::Kind::TextOutside: return "text outside";
        case LayoutFault::Kind::OutsideParent: return "outside parent";
        case LayoutFault::Kind::OutsideCanvas: return "outside screen";
    }
    return "?";
}

std::string PathOf(const UIElement& element) {
    std::vector<std::string> parts;
    // Stops before the element without a parent, so the top of the tree is never part of a path;
    // asked for the top itself, the path stays empty and the fallback name is used.
    for (const UIElement* e = &element; e && e->parent(); e = e->parent()) {
        if (!e->id().empty()) {
            parts.push_back(e->id());
            continue;
        }
        // The index counts siblings of every kind, so an unnamed label that is the third child
        // becomes "label#2" even if it is the only label.
        size_t index = 0;
        const UIElement* parent = e->parent();
        for (size_t i = 0; i < parent->childCount(); ++i)
            if (parent->child(i) == e) index = i;
        parts.push_back(KindName(*e) + "#" + std::to_string(index));
    }
    std::string path;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) path += (path.empty() ? "" : "/") + *it;
    return path.empty() ? "(canvas)" : path;
}

std::vector<LayoutFault> CheckLayout(const UIElement& top) {
    std::vector<Shown> shown;
    Collect(top, std::nullopt, shown);
    std::vector<LayoutFault> faults;
    auto rectText = [](const UIRect& r) {
        // The casts cut off fractions, so a box that sticks out by less than a pixel can print the
        // same numbers as its holder.
        return "(" + std::to_string(int(r.x)) + "," + std::to_string(int(r.y)) + " " + std::to_string(int(r.width)) +
               "×" + std::to_string(int(r.height)) + ")";
    };

    // A null root skips the screen-edge check; the other checks still run.
    const UIRoot* canvas = top.root();
    for (const Shown& s : shown) {
        const UIElement& e = *s.element;
        if (auto* label = dynamic_cast<const Label*>(&e); label && label->Fitted().overflows)
            faults.push_back({LayoutFault::Kind::TextOutside, PathOf(e), {},
                              "\"" + label->text + "\" cannot fit " + rectText(e.rect())});
        const UIElement* parent = e.parent();
        // Compares the full rects, not the clipped box, and looks only at the direct parent.
        if (parent && HoldsItsChildren(*parent) && !Inside(e.rect(), parent->rect()))
            faults.push_back({LayoutFault::Kind::OutsideParent, PathOf(e), PathOf(*parent),
                              rectText(e.rect()) + " outside " + rectText(parent->rect())});
        if (canvas) {
            const glm::vec2 size = canvas->canvasSize();
            // Uses the clipped box: a row reaching past the screen is no fault while its list
            // hides that part.
            if (!Inside(s.box, {0, 0, size.x, size.y}))
                faults.push_back({LayoutFault::Kind::OutsideCanvas, PathOf(e), {}, rectText(s.box) + " off the screen"});
        }
    }

    for (size_t i = 0; i < shown.size(); ++i) {
        const UIElement& a = *shown[i].element;
        if (OptedOut(a)) continue;
        // Starting at i + 1 visits each pair once and keeps `a` the earlier drawn of the two.
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const UIElement& b = *shown[j].element;
            // A widget and its own holder are meant to share space; OutsideParent deals with that
            // pair instead.
            if (OptedOut(b) || IsAncestor(&a, &b) || IsAncestor(&b, &a)) continue;
            const std::optional<UIRect> common = Intersect(shown[i].box, shown[j].box);
            if (!common) continue;
            // b is drawn after a: on a window of its own over a, a is covered, not overlapped.
            if (const Panel* window = WindowOver(b, a); window && Covers(window->rect(), *common)) {
                // The window has to cover only the shared area, not all of `a`. If it is opaque
                // the pair is fine; if not, the fault names the window rather than `b`, so that
                // all widgets on that window lead to the same entry.
                if (!window->isOpaque())
                    faults.push_back({LayoutFault::Kind::ShowsThrough, PathOf(*window), PathOf(a),
                                      "see-through window over " + rectText(*common)});
                continue;
            }
            faults.push_back({LayoutFault::Kind::Overlap, PathOf(a), PathOf(b), "share " + rectText(*common)});
        }
    }
    // One see-through window over many rows is one fault.
    std::sort(faults.begin(), faults.end(), [](const LayoutFault& x, const LayoutFault& y) {
        // Sorting puts equal faults side by side, which std::unique needs because it compares
        // neighbours only.
        return std::tie(x.kind, x.first, x.second) < std::tie(y.kind, y.first, y.second);
    });
    auto same = [](const LayoutFault& x, const LayoutFault& y) {
        // For ShowsThrough the second path is ignored: window W over rows r1, r2 and r3 gives
        // three faults, and only the one naming r1 remains.
        return x.kind == y.kind && x.first == y.first && (x.kind == LayoutFault::Kind::ShowsThrough || x.second == y.second);
    };
    faults.erase(std::unique(faults.begin(), faults.end(), same), faults.end());
    return faults;
}

std::string Describe(const std::vector<LayoutFault>& faults) {
    std::string out;
    for (const LayoutFault& f : faults) {
        out += std::string(ToString(f.kind)) + ": " + f.first;
        if (!f.second.empty()) out += " / " + f.second;
        out += " " + f.message + "\n";
    }
    return out;
}

}  // namespace engine
