// Reading the drawn tops the resource generator writes, and laying convex
// polygons under them: each slice's top is the upper hull of its drawn
// columns thinned to the slice's corners, and the slices' widths are those
// with the smallest worst height difference.

#include "game/level/themes/PictureOutline.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "game/core/shell/QMUtils.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace theme {

namespace {

using Frames = std::map<std::string, PictureTops>;

// A group's frames, or null when its file is missing or unreadable (then
// asked again next time: the search paths may not be set yet).
const Frames* groupTops(const std::string& group) {
    static std::map<std::string, Frames> read;
    const auto known = read.find(group);
    if (known != read.end()) return &known->second;
    const std::string file = formatString("%s_tops.json", group.c_str());
    const std::string text = gx::FileUtils::getInstance()->getStringFromFile(file);
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (text.empty() || doc.is_discarded() || !doc.is_object()) {
        gx::logAt(gx::LogLevel::Warning, "picture tops: %s missing or not JSON", file.c_str());
        return nullptr;
    }
    Frames frames;
    for (const auto& [name, entry] : doc.items()) {
        const auto& size = entry.value("size", nlohmann::json::array());
        const auto& rows = entry.value("tops", nlohmann::json::array());
        if (!size.is_array() || size.size() != 2 || !rows.is_array()) {
            gx::logAt(gx::LogLevel::Warning, "picture tops: %s has no size and tops for %s", file.c_str(),
                      name.c_str());
            continue;
        }
        PictureTops tops;
        tops.width = size[0].get<float>();
        tops.height = size[1].get<float>();
        for (const auto& row : rows) tops.rows.push_back(row.is_number_integer() ? row.get<int>() : -1);
        frames[name] = std::move(tops);
    }
    return &read.emplace(group, std::move(frames)).first->second;
}

struct Point {
    float x;
    float y;
};

// The twice signed area of o, a, b: negative when the path turns clockwise.
float cross(const Point& o, const Point& a, const Point& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The chain's height at x (x within the chain's span).
float heightAt(const std::vector<Point>& chain, float x) {
    for (size_t i = 1; i < chain.size(); ++i) {
        if (x > chain[i].x) continue;
        const Point& a = chain[i - 1];
        const Point& b = chain[i];
        return b.x == a.x ? std::max(a.y, b.y) : a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    }
    return chain.back().y;
}

// Every turn strictly clockwise (the chain bulges upwards).
bool strictlyConcave(const std::vector<Point>& chain) {
    for (size_t i = 1; i + 1 < chain.size(); ++i)
        if (cross(chain[i - 1], chain[i], chain[i + 1]) > -1e-3f) return false;
    return true;
}

// The drawn columns of a picture, left to right, in points about its centre.
// What stands on a top does not feel a notch or a spike narrower than a
// foot: the polygons follow the lowest top a few points either side (the
// floor) and may reach as high as the highest (the ceiling).
struct Profile {
    std::vector<Point> top;     // each drawn column's middle at its drawn top
    std::vector<float> floor;   // the lowest drawn top near each column
    std::vector<float> ceiling; // the highest drawn top near each column
    std::vector<float> left;    // each drawn column's left edge
    std::vector<float> right;   // each drawn column's right edge
};

// Half a foot's width, in points.
constexpr float kFootHalf = 4;

Profile profileOf(const PictureTops& tops, float scale) {
    Profile p;
    for (size_t c = 0; c < tops.rows.size(); ++c) {
        const int row = tops.rows[c];
        if (row < 0) continue;
        const float x = static_cast<float>(c) - tops.width / 2;
        p.left.push_back(x * scale);
        p.right.push_back((x + 1) * scale);
        p.top.push_back({(x + 0.5f) * scale, (tops.height / 2 - static_cast<float>(row)) * scale});
    }
    for (const Point& q : p.top) {
        float lowest = q.y;
        float highest = q.y;
        for (const Point& near : p.top)
            if (std::fabs(near.x - q.x) <= kFootHalf) {
                lowest = std::min(lowest, near.y);
                highest = std::max(highest, near.y);
            }
        p.floor.push_back(lowest);
        p.ceiling.push_back(highest);
    }
    return p;
}

// One slice's top over the drawn columns [a, b): the corners from left to
// right, the outer ones on the slice's sides for two top corners or more.
struct Slice {
    std::vector<Point> corners;
    float error = 0;
};

// The hull's corners thinned to `keep` (its ends kept) with the smallest
// worst drop of the floor under the thinned top.
std::vector<Point> thinnedBest(const Profile& p, size_t a, size_t b, const std::vector<Point>& hull, size_t keep) {
    const size_t h = hull.size();
    // drop[i][j]: the floor's worst height over the chord from corner i to j.
    std::vector<std::vector<float>> drop(h, std::vector<float>(h, 0));
    for (size_t i = 0; i < h; ++i)
        for (size_t j = i + 1; j < h; ++j) {
            const std::vector<Point> chord = {hull[i], hull[j]};
            float worst = 0;
            for (size_t k = a; k < b; ++k)
                if (p.top[k].x >= hull[i].x && p.top[k].x <= hull[j].x)
                    worst = std::max(worst, p.floor[k] - heightAt(chord, p.top[k].x));
            drop[i][j] = worst;
        }
    constexpr float kNever = std::numeric_limits<float>::max();
    // best[c][j]: the smallest worst drop of c + 1 corners ending at corner j.
    std::vector<std::vector<float>> best(keep, std::vector<float>(h, kNever));
    std::vector<std::vector<size_t>> back(keep, std::vector<size_t>(h, 0));
    best[0][0] = 0;
    for (size_t c = 1; c < keep; ++c)
        for (size_t j = c; j < h; ++j)
            for (size_t i = c - 1; i < j; ++i) {
                if (best[c - 1][i] == kNever) continue;
                const float w = std::max(best[c - 1][i], drop[i][j]);
                if (w < best[c][j]) {
                    best[c][j] = w;
                    back[c][j] = i;
                }
            }
    std::vector<Point> chain(keep);
    size_t j = h - 1;
    for (size_t c = keep; c-- > 0;) {
        chain[c] = hull[j];
        j = back[c][j];
    }
    return chain;
}

Slice fitSlice(const Profile& p, size_t a, size_t b, int topCorners, float bottom, bool best = false) {
    const float xa = p.left[a];
    const float xb = b < p.top.size() ? p.left[b] : p.right[b - 1];
    Slice slice;
    if (topCorners <= 1) {
        // A peak on the highest column, its sides down to the foot.
        size_t peak = a;
        for (size_t j = a; j < b; ++j)
            if (p.floor[j] > p.floor[peak]) peak = j;
        slice.corners = {{xa, bottom}, {p.top[peak].x, p.floor[peak]}, {xb, bottom}};
    } else {
        std::vector<Point> hull;
        auto push = [&hull](const Point& q) {
            while (hull.size() >= 2 && cross(hull[hull.size() - 2], hull.back(), q) >= 0) hull.pop_back();
            hull.push_back(q);
        };
        push({xa, p.floor[a]});
        for (size_t j = a; j < b; ++j) push({p.top[j].x, p.floor[j]});
        push({xb, p.floor[b - 1]});
        if (best && hull.size() > static_cast<size_t>(topCorners))
            hull = thinnedBest(p, a, b, hull, static_cast<size_t>(topCorners));
        // Too many corners: drop the one whose loss lowers the top least.
        while (hull.size() > static_cast<size_t>(topCorners)) {
            size_t least = 1;
            float drop = std::numeric_limits<float>::max();
            for (size_t i = 1; i + 1 < hull.size(); ++i) {
                const Point& l = hull[i - 1];
                const Point& r = hull[i + 1];
                const float d = hull[i].y - (l.y + (r.y - l.y) * (hull[i].x - l.x) / (r.x - l.x));
                if (d < drop) {
                    drop = d;
                    least = i;
                }
            }
            hull.erase(hull.begin() + static_cast<std::ptrdiff_t>(least));
        }
        // Too few: a corner a little above the middle of the longest edge
        // that keeps every turn, so no corner is lost as a straight one.
        while (hull.size() < static_cast<size_t>(topCorners)) {
            std::vector<size_t> edges;
            for (size_t i = 1; i < hull.size(); ++i) edges.push_back(i);
            std::sort(edges.begin(), edges.end(),
                      [&hull](size_t i, size_t j) { return hull[i].x - hull[i - 1].x > hull[j].x - hull[j - 1].x; });
            bool placed = false;
            for (size_t i : edges) {
                auto tried = hull;
                const Point mid{(hull[i - 1].x + hull[i].x) / 2, (hull[i - 1].y + hull[i].y) / 2 + 0.5f};
                tried.insert(tried.begin() + static_cast<std::ptrdiff_t>(i), mid);
                if (!strictlyConcave(tried)) continue;
                hull = std::move(tried);
                placed = true;
                break;
            }
            if (!placed) {
                const size_t i = edges.front();
                const Point mid{(hull[i - 1].x + hull[i].x) / 2, (hull[i - 1].y + hull[i].y) / 2 + 0.5f};
                hull.insert(hull.begin() + static_cast<std::ptrdiff_t>(i), mid);
            }
        }
        slice.corners = std::move(hull);
    }
    // How far the top lies under the floor and over the ceiling; raised
    // (the peak's sides stay on the foot) by half the difference, it lies
    // as far out either way.
    auto outside = [&p, a, b](const std::vector<Point>& corners, float& under, float& over) {
        under = 0;
        over = 0;
        for (size_t j = a; j < b; ++j) {
            const float u = heightAt(corners, p.top[j].x);
            under = std::max(under, p.floor[j] - u);
            over = std::max(over, u - p.ceiling[j]);
        }
    };
    float under = 0;
    float over = 0;
    outside(slice.corners, under, over);
    if (under > over) {
        const float lift = (under - over) / 2;
        const size_t first = topCorners <= 1 ? 1 : 0;
        const size_t last = topCorners <= 1 ? 2 : slice.corners.size();
        for (size_t i = first; i < last; ++i) slice.corners[i].y += lift;
        outside(slice.corners, under, over);
    }
    for (Point& q : slice.corners) q.y = std::max(q.y, bottom + 1);
    slice.error = std::max(under, over);
    return slice;
}

} // namespace

const PictureTops& pictureTops(const std::string& group, const std::string& frame) {
    static const PictureTops kNone;
    const Frames* frames = groupTops(group);
    if (!frames) return kNone;
    const auto found = frames->find(frame);
    if (found != frames->end()) return found->second;
    gx::logAt(gx::LogLevel::Warning, "picture tops: %s_tops.json has no %s", group.c_str(), frame.c_str());
    return kNone;
}

namespace {

// The slices laid with the given corner counts, and their worst error.
std::vector<Slice> laySlices(const Profile& p, const std::vector<int>& counts, float bottom) {
    std::vector<Slice> laid;
    const size_t n = p.top.size();
    const size_t slices = counts.size();
    if (slices == 0 || n < 2 * slices) return laid;

    // Slice ends on every few drawn columns (about 64 places), the last one
    // at the far side,
    const size_t step = std::max<size_t>(1, n / 64);
    std::vector<size_t> ends;
    for (size_t j = 0; j < n; j += step) ends.push_back(j);
    // And on every step of the drawn top higher than a foot is wide, such
    // as a cabin's wall over a deck: a convex polygon cannot turn down it.
    for (size_t j = 1; j < n; ++j)
        if (std::fabs(p.top[j].y - p.top[j - 1].y) > 2 * kFootHalf) ends.push_back(j);
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    ends.push_back(n);
    const size_t m = ends.size();

    // worst[i][e]: the smallest sum of the fourth powers of the errors of
    // slices 0..i with slice i ending at ends[e] (the worst slice weighs
    // most, and a slice under it still counts); from[i][e] where slice i
    // then starts.
    constexpr float kNever = std::numeric_limits<float>::max();
    std::vector<std::vector<float>> worst(slices, std::vector<float>(m, kNever));
    std::vector<std::vector<size_t>> from(slices, std::vector<size_t>(m, 0));
    std::map<std::pair<int, std::pair<size_t, size_t>>, float> fits;
    auto cost = [&](int topCorners, size_t s, size_t e) {
        const auto key = std::make_pair(topCorners, std::make_pair(s, e));
        const auto known = fits.find(key);
        if (known != fits.end()) return known->second;
        const float error = fitSlice(p, ends[s], ends[e], topCorners, bottom).error;
        fits.emplace(key, error);
        return error;
    };
    for (size_t i = 0; i < slices; ++i) {
        const int topCorners = counts[i] - 2;
        for (size_t e = i + 1; e < m; ++e) {
            // The last slice ends at the far side.
            if (i + 1 == slices && e + 1 != m) continue;
            for (size_t s = i; s < e; ++s) {
                if (i == 0 && s != 0) break;
                const float before = i == 0 ? 0 : worst[i - 1][s];
                if (before == kNever) continue;
                const float error = cost(topCorners, s, e);
                const float w = before + error * error * error * error;
                if (w < worst[i][e]) {
                    worst[i][e] = w;
                    from[i][e] = s;
                }
            }
        }
    }
    if (worst[slices - 1][m - 1] == kNever) return laid;

    std::vector<size_t> bounds(slices + 1);
    bounds[slices] = m - 1;
    for (size_t i = slices; i-- > 0;) bounds[i] = from[i][bounds[i + 1]];
    for (size_t i = 0; i < slices; ++i)
        laid.push_back(fitSlice(p, ends[bounds[i]], ends[bounds[i + 1]], counts[i] - 2, bottom, true));
    return laid;
}

// The outline without the corners a polygon would not keep: one that
// stands less than kStraight from the line through its neighbours (or
// inside it) is a straight or inward turn, which the physics' hull drops
// by itself, and the polygon then holds fewer corners than were laid.
// Dropping it here keeps what is handed over and what is held the same;
// the top it leaves differs from the laid one by less than kStraight.
std::vector<gx::Vec2> keptCorners(std::vector<gx::Vec2> points) {
    constexpr float kStraight = 0.25f;
    for (bool dropped = true; dropped && points.size() > 3;) {
        dropped = false;
        const size_t n = points.size();
        for (size_t i = 0; i < n; ++i) {
            const gx::Vec2& l = points[(i + n - 1) % n];
            const gx::Vec2& q = points[i];
            const gx::Vec2& r = points[(i + 1) % n];
            const float chord = std::hypot(r.x - l.x, r.y - l.y);
            // Counter-clockwise: a corner turning outwards lies right of
            // the chord from the corner before it to the one after.
            const float out = chord > 0 ? ((q.x - l.x) * (r.y - l.y) - (q.y - l.y) * (r.x - l.x)) / chord : 0;
            if (out >= kStraight) continue;
            points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
            dropped = true;
            break;
        }
    }
    return points;
}

} // namespace

std::vector<std::vector<gx::Vec2>> outlinesUnderTop(const PictureTops& tops, float scale,
                                                    const std::vector<int>& counts, float bottom) {
    std::vector<std::vector<gx::Vec2>> outlines;
    const Profile p = profileOf(tops, scale);
    // A slice whose corners cannot follow the drawn top within a foot's
    // half width gets one more, the worst first, up to the most a polygon
    // may have: a roof ridge over a polygon of two top corners is an
    // invisible slope the hunter slides down, or a ledge over the eaves.
    constexpr float kFollowed = 4;
    constexpr int kMostCorners = 8;
    std::vector<int> corners = counts;
    std::vector<Slice> laid = laySlices(p, corners, bottom);
    for (;;) {
        size_t worst = laid.size();
        for (size_t i = 0; i < laid.size(); ++i)
            if (laid[i].error > kFollowed && corners[i] < kMostCorners &&
                (worst == laid.size() || laid[i].error > laid[worst].error))
                worst = i;
        if (worst == laid.size()) break;
        ++corners[worst];
        laid = laySlices(p, corners, bottom);
    }
    for (size_t i = 0; i < laid.size(); ++i) {
        const Slice& slice = laid[i];
        const bool peak = corners[i] - 2 < 2;
        // Foot right, the top from right to left, foot left.
        std::vector<gx::Vec2> points;
        const auto& c = slice.corners;
        if (!peak) points.emplace_back(c.back().x, bottom);
        for (size_t k = c.size(); k-- > 0;) points.emplace_back(c[k].x, c[k].y);
        if (!peak) points.emplace_back(c.front().x, bottom);
        outlines.push_back(keptCorners(std::move(points)));
    }
    return outlines;
}

} // namespace theme
