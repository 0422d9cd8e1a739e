/*
 * Turns the stacked list of windows into stretches of visible top edge and finds the one under the
 * dog. setWindows rebuilds both lists, and edgeUnder and window only read them. Both return
 * pointers into those vectors, so none may be kept across the next setWindows.
 */
#include "pet/WindowGround.h"

#include <algorithm>

namespace {

struct Span {
    int64_t left;
    int64_t right;
};

// Removes [cutLeft, cutRight) from every span.
void cut(std::vector<Span>& spans, int64_t cutLeft, int64_t cutRight)
{
    std::vector<Span> kept;
    for (const Span& span : spans) {
        if (cutRight <= span.left || cutLeft >= span.right) {
            kept.push_back(span);
            continue;
        }
        // A cut inside a span leaves two pieces: [0, 100) cut by [30, 60) becomes [0, 30) and [60,
        // 100). A cut over the whole span leaves nothing.
        if (span.left < cutLeft) {
            kept.push_back({span.left, cutLeft});
        }
        if (cutRight < span.right) {
            kept.push_back({cutRight, span.right});
        }
    }
    spans.swap(kept);
}

} // namespace

void WindowGround::setWindows(std::vector<Window> list)
{
    windows = std::move(list);
    edges.clear();
    for (size_t i = 0; i < windows.size(); ++i) {
        const SDL_Rect& frame = windows[i].frame;
        if (frame.w <= 0 || frame.h <= 0) {
            continue;
        }
        std::vector<Span> spans{{frame.x, static_cast<int64_t>(frame.x) + frame.w}};
        // A window above this one that reaches over the edge's row hides
        // that part of it.
        for (size_t j = i + 1; j < windows.size() && !spans.empty(); ++j) {
            const SDL_Rect& over = windows[j].frame;
            // The bottom row is excluded: a window at y 100 with height 50 hides edges at 100 to
            // 149, but not one at 150.
            if (over.w > 0 && over.h > 0 && over.y <= frame.y && frame.y < static_cast<int64_t>(over.y) + over.h) {
                cut(spans, over.x, static_cast<int64_t>(over.x) + over.w);
            }
        }
        for (const Span& span : spans) {
            edges.push_back(
                {windows[i].id, frame.y, static_cast<int32_t>(span.left), static_cast<int32_t>(span.right)});
        }
    }
}

const WindowGround::Edge* WindowGround::edgeUnder(int64_t left, int64_t width, int64_t feet) const
{
    const int64_t middle = left + width / 2;
    const Edge* best = nullptr;
    for (const Edge& edge : edges) {
        // Only the middle must lie on the stretch: at left 90 and width 40 it is 110, so [100,
        // 200) carries the dog though 10 pixels overhang.
        if (edge.top < feet || middle < edge.left || middle >= edge.right || edge.right - edge.left < width) {
            continue;
        }
        if (!best || edge.top < best->top) {
            best = &edge;
        }
    }
    return best;
}

const WindowGround::Window* WindowGround::window(uint64_t id) const
{
    const auto found = std::find_if(windows.begin(), windows.end(), [id](const Window& w) { return w.id == id; });
    return found == windows.end() ? nullptr : &*found;
}
