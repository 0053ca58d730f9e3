/*
 * Draws a stack of up to three boxes of icons, one box per ingredient, with colour icons for what
 * is held and grey ones for what is still missing. Creation stores the kinds and counts, looks up
 * the picture names and then builds the boxes. The count setters change stored numbers only, so
 * the picture stays as it was until rebuild() runs again. Box heights are recorded while the boxes
 * are built, and both the stacking and the reported height of the bar depend on them.
 */
#include "game/scenes/kiosk/ZombieMachineProgressBar.h"

#include "game/core/shell/QMUtils.h"
#include "game/ui/widgets/ScalableBgSprite.h"
#include "game/catalogues/zombies/ZombieInfoForProducts.h"

#include <algorithm>
#include <cmath>

namespace {
// Icons of a segment are tagged so that tests and the machine can tell the
// colour ones from the grey ones.
constexpr int kHeldIconTag = 11;
constexpr int kMissingIconTag = 12;
} // namespace

std::shared_ptr<ZombieMachineProgressBar> ZombieMachineProgressBar::create(int kind1, int kind2, int kind3, int needed1,
                                                                           int needed2, int needed3) {
    auto bar = qm_node_allocator<ZombieMachineProgressBar>::create();
    if (!bar || !bar->initWithSpriteFrameName("empty_kiosk.png")) return nullptr;
    bar->initWithZombies(kind1, kind2, kind3, needed1, needed2, needed3);
    return bar;
}

void ZombieMachineProgressBar::initWithZombies(int kind1, int kind2, int kind3, int needed1, int needed2, int needed3) {
    const int kinds[3] = {kind1, kind2, kind3};
    const int needed[3] = {needed1, needed2, needed3};
    for (int i = 0; i < 3; ++i) {
        _kinds[i] = kinds[i];
        _needed[i] = std::max(0, needed[i]);
        _held[i] = 0;
    }
    for (int i = 0; i < 3; ++i) {
        // A missing kind borrows the first kind's pictures.
        const auto look = ZombieInfoForProducts::create(_kinds[i] > 0 ? _kinds[i] : _kinds[0]);
        // A kind with no catalogue entry, or an entry with an empty picture name, falls back to
        // the first icon pair, so createSegment() gets a non-empty frame name.
        _icons[i] = look && !look->machineIcon.empty() ? look->machineIcon : "zombie_icon_1_on_machine.png";
        _greyIcons[i] =
            look && !look->machineIconGrey.empty() ? look->machineIconGrey : "zombie_icon_1_on_machine_grey.png";
    }
    rebuild();
}

void ZombieMachineProgressBar::setHeld(int index, int count) {
    if (index >= 0 && index < 3) _held[index] = std::max(0, count);
}

void ZombieMachineProgressBar::setNeeded(int index, int count) {
    if (index >= 0 && index < 3) _needed[index] = std::max(0, count);
}

// Segments count from the front: if the second kind is unset or needs nothing the result is 1,
// even when the third is valid. The result is also 1 when the first needs nothing; rebuild() then
// draws no box for it.
int ZombieMachineProgressBar::getSegmentCount() const {
    if (!(_kinds[1] > 0 && _needed[1] > 0)) return 1;
    return _kinds[2] > 0 && _needed[2] > 0 ? 3 : 2;
}

void ZombieMachineProgressBar::rebuild() {
    for (auto& segment : _segments) {
        if (segment) segment->removeFromParent();
        segment.reset();
    }
    const int count = getSegmentCount();
    // createSegment() sets a height only for a box it makes, so old heights must be cleared or a
    // dropped segment would still push the others up.
    for (int i = 0; i < 3; ++i) _heights[i] = 0;
    for (int i = 0; i < count; ++i)
        if (_needed[i] > 0) _segments[i] = createSegment(i, count);
    const float h1 = _heights[0], h2 = _heights[1], h3 = _heights[2];
    // Each box overlaps the one below by one unit: three boxes 46 high get centres 23, 68 and 113.
    const float ys[3] = {h1 / 2, h1 + h2 / 2 - 1, h1 + h2 + h3 / 2 - 2};
    for (int i = 0; i < 3; ++i)
        if (_segments[i]) _segments[i]->setPosition(0, ys[i]);
    bool anyHeld = false;
    for (int i = 0; i < count; ++i) anyHeld |= _held[i] > 0;
    if (anyHeld)
        setScale(count == 3 ? 0.7f : count == 2 ? 0.85f : 1.0f);
    else
        setScale(count == 3 ? 0.6f : 0.75f);
}

std::shared_ptr<gx::Sprite> ZombieMachineProgressBar::createSegment(int index, int segmentCount) {
    auto segment = QMUtils::createSpriteFromFrame("empty_kiosk.png");
    if (!segment) return nullptr;
    const int n = _needed[index];
    // A lone segment wraps after 5 icons, stacked ones after 10. For a lone segment needing 7, the
    // rows hold 4 and 3, the height is 10 + 2 * 36 = 82 and the width 4 * 36 + 14 = 158.
    const int capacity = segmentCount >= 2 ? 10 : 5;
    const bool single = segmentCount == 1 && n == 1;
    const float step = single ? 48 : 36, iconScale = single ? 1.0f : 0.75f, margin = single ? 8 : 10;
    const bool twoRows = n > capacity;
    const int firstRow = twoRows ? (n + 1) / 2 : n;
    const float height = margin + (twoRows ? 2 : 1) * step;
    const int widest = firstRow;
    const float width = std::max(104.0f, widest * step + margin + 4);
    _heights[index] = height;
    auto box = ScalableBgSprite::create("machine_capacity_slice", width, height, 10, 0);
    // The box is drawn centred on its node: at the segment's origin it holds
    // the icons, which are centred there too.
    if (box) segment->addChild(box.get());
    int drawn = 0;
    for (int row = 0; row < (twoRows ? 2 : 1); ++row) {
        const int inRow = row == 0 ? firstRow : n - firstRow;
        const float y = twoRows ? (row == 0 ? step / 2 : -step / 2) : 0;
        // The drawn count runs on across both rows and also advances past an icon that could not
        // be made, so colour icons fill the first slots.
        for (int i = 0; i < inRow; ++i, ++drawn) {
            const bool held = drawn < _held[index];
            auto icon = QMUtils::createSpriteFromFrame(held ? _icons[index] : _greyIcons[index]);
            if (!icon) continue;
            icon->setScale(iconScale);
            // Centres the row on the segment: four icons at step 36 land at -54, -18, 18 and 54.
            icon->setPosition(step * i - step * (inRow - 1) / 2, y);
            icon->setTag(held ? kHeldIconTag : kMissingIconTag);
            segment->addChild(icon.get());
        }
    }
    addChild(segment.get());
    return segment;
}

// Counts the icons drawn by the last rebuild, not the stored counts.
int ZombieMachineProgressBar::countIcons(int index, bool held) const {
    if (index < 0 || index >= 3 || !_segments[index]) return 0;
    int count = 0;
    for (gx::Node* node : _segments[index]->getChildren())
        if (node->getTag() == (held ? kHeldIconTag : kMissingIconTag)) ++count;
    return count;
}

// Includes the scale chosen by rebuild(), so a lone 46-high box gives 34.5 while nothing is held
// and 46 once something is.
float ZombieMachineProgressBar::getTopHeight() const {
    return (_heights[0] + _heights[1] + _heights[2]) * getScaleY();
}
