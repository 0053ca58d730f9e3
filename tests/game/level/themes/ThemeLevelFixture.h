#pragma once

// A theme level in the actors' test world, with the area sheets loaded, the
// resource report strict and fresh debug switches: either a staged
// definition (level 150, bounds chosen by the test) or a catalogue level
// built as the scene builds it. Helpers find static polygons of the level's
// ground body by their corners (points, to 0.01) and collect sprites by frame
// name.

#include "game/level/play/CatchLevelFixture.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/world/level/LevelFixtureData.h"
#include "game/world/level/PhysicsUtils.h"
#include "game/level/themes/ThemeParts.h"
#include "support/ResourceReportCapture.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace gx::test {

// The catalogue's levels of a world theme (0 swamp, 1 beach, 2 snow, 3 city,
// 4 lagoon), for a rule held on every level of it.
inline std::vector<int> catalogueLevelsOfTheme(int theme) {
    std::vector<int> numbers;
    for (int number = 1; number <= 250; ++number)
        if (const auto listed = LevelInfo::levelInfoForLevel(number); listed && listed->theme == theme)
            numbers.push_back(number);
    return numbers;
}

class ThemeLevelFixture : public CatchLevelFixture {
protected:
    void SetUp() override {
        CatchLevelFixture::SetUp();
        _report = std::make_unique<ResourceReportCapture>();
        *DebugVariables::getInstance() = DebugVariables();
        const char* resources = std::getenv("GX_RESOURCES");
        ASSERT_NE(resources, nullptr);
        _searchPaths = FileUtils::getInstance()->getSearchPaths();
        const std::string root(resources);
        FileUtils::getInstance()->setSearchPaths(
            {root + "/resources-hd/", root + "/resources-hd/batchnodes/", root + "/values/", root + "/"});
        for (const char* group : {"bg_assets_swamp",
                                  "level_assets_swamp",
                                  "bg_assets_city",
                                  "level_assets_city",
                                  "hud_assets",
                                  "general_hud_assets",
                                  "zombie_items",
                                  "zombie_assets_swamp",
                                  "zombie_assets_beach",
                                  "zombie_assets_snow",
                                  "zombie_assets_city",
                                  "zombie_assets_lagoon",
                                  "boss_zombie_assets_swamp",
                                  "boss_zombie_assets_beach",
                                  "boss_zombie_assets_snow",
                                  "boss_zombie_assets_city",
                                  "boss_zombie_assets_lagoon",
                                  "zombie_assets_plutonium",
                                  "zombie_conjure_assets",
                                  "bg_assets_snow",
                                  "bg_assets_lagoon",
                                  "level_assets_lagoon",
                                  "bg_assets_beach",
                                  "level_assets_beach",
                                  "level_assets_snow"})
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(resources) +
                                                                     "/resources-hd/batchnodes/" + group + ".plist");
    }

    void TearDown() override {
        const auto misses = missLines();
        EXPECT_TRUE(misses.empty()) << misses.front();
        if (_catalogueLevel > 0) LevelInfo::setLevelInfo(_catalogueLevel, nullptr);
        if (catchLevel) catchLevel->removeFromParent();
        catchLevel.reset();
        info.reset();
        CatchLevelFixture::TearDown();
        FileUtils::getInstance()->setSearchPaths(_searchPaths);
        _report.reset();
    }

    // The miss lines logged so far, less those the test expects.
    std::vector<std::string> missLines() const {
        std::vector<std::string> lines;
        if (!_report) return lines;
        for (const auto& line : _report->lines()) {
            bool expected = false;
            for (const auto& name : _expectedMisses) expected = expected || line.find(name) != std::string::npos;
            if (!expected) lines.push_back(line);
        }
        return lines;
    }
    // A frame the test asks for on purpose although it does not exist.
    void expectMiss(const std::string& name) { _expectedMisses.push_back(name); }

    // A staged definition of the theme from `left` to `right`, numbered
    // `number` (installed under the staged level).
    std::shared_ptr<LevelInfo> stageWide(int theme, float left, float right, int number = kStagedLevel) {
        auto staged = stage(theme);
        staged->leftBound = left;
        staged->rightBound = right;
        staged->levelNumber = number;
        return staged;
    }

    // The catalogue's level as the scene builds it.
    std::shared_ptr<CatchLevel> buildCatalogueLevel(int number) {
        if (!useCatalogueLevel(number)) return nullptr;
        return build();
    }
    // The same with a level class of the test's own (a theme that records).
    template <class T>
    std::shared_ptr<T> buildCatalogueLevelAs(int number) {
        if (!useCatalogueLevel(number)) return nullptr;
        auto level = CatchLevel::createLevel<T>(world.get(), holder);
        catchLevel = level;
        if (level) scene->addChild(level.get());
        return level;
    }
    // Makes the catalogue's definition current (kept for the test: the level
    // empties its spawn positions).
    bool useCatalogueLevel(int number) {
        if (_catalogueLevel > 0) LevelInfo::setLevelInfo(_catalogueLevel, nullptr);
        info = LevelInfo::levelInfoForLevel(number);
        if (!info) return false;
        LevelInfo::setLevelInfo(number, info);
        _catalogueLevel = number;
        GameState::getInstance()->currentLevel = number;
        return true;
    }
    // Removes the level built last.
    void dropLevel() {
        if (!catchLevel) return;
        catchLevel->removeFromParent();
        catchLevel.reset();
    }

    // Runs frames of the scene (the level's ticks, actions and timers).
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            step();
            frame(1.0f / 60.0f);
        }
    }

    // Corners of every static polygon of the level, in points.
    std::vector<std::vector<Vec2>> groundPolygons() const {
        std::vector<std::vector<Vec2>> result;
        if (!catchLevel || !catchLevel->_groundBody) return result;
        for (b2Fixture* f = catchLevel->_groundBody->GetFixtureList(); f; f = f->GetNext()) {
            if (f->GetShape()->GetType() != b2Shape::e_polygon) continue;
            auto* shape = static_cast<b2PolygonShape*>(f->GetShape());
            std::vector<Vec2> corners;
            for (int i = 0; i < shape->m_count; ++i)
                corners.emplace_back(shape->m_vertices[i].x * kPointsPerMeter,
                                     shape->m_vertices[i].y * kPointsPerMeter);
            result.push_back(corners);
        }
        return result;
    }

    // The material of the polygon with exactly these corners (any order, any
    // start), -1 when none matches.
    int materialOfPolygon(const std::vector<Vec2>& expected) const {
        if (!catchLevel || !catchLevel->_groundBody) return -1;
        for (b2Fixture* f = catchLevel->_groundBody->GetFixtureList(); f; f = f->GetNext()) {
            if (f->GetShape()->GetType() != b2Shape::e_polygon) continue;
            auto* shape = static_cast<b2PolygonShape*>(f->GetShape());
            if (shape->m_count != static_cast<int>(expected.size())) continue;
            bool all = true;
            for (const Vec2& e : expected) {
                bool found = false;
                for (int i = 0; i < shape->m_count && !found; ++i)
                    found = std::fabs(shape->m_vertices[i].x * kPointsPerMeter - e.x) < 0.01f &&
                            std::fabs(shape->m_vertices[i].y * kPointsPerMeter - e.y) < 0.01f;
                all = all && found;
            }
            if (!all) continue;
            auto* data = LevelFixtureData::ofFixture(f);
            return data ? data->_type : 0;
        }
        return -1;
    }

    // The children of a node (recursively when asked) that show the frame.
    static std::vector<Sprite*> spritesOf(Node* node, const std::string& frame, bool deep = false) {
        std::vector<Sprite*> result;
        if (!node) return result;
        SpriteFrame* wanted = SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
        std::function<void(Node*)> visit = [&](Node* parent) {
            for (Node* child : parent->getChildren()) {
                auto* sprite = dynamic_cast<Sprite*>(child);
                if (sprite && wanted && sprite->isFrameDisplayed(wanted)) result.push_back(sprite);
                if (deep) visit(child);
            }
        };
        visit(node);
        return result;
    }

    // The sprites showing the frame or a part of it cut across its height
    // (the whole width of the frame, a band of its rows), among the node's
    // children.
    static std::vector<Sprite*> piecesOf(Node* node, const std::string& frame) {
        std::vector<Sprite*> result;
        SpriteFrame* wanted = SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
        if (!node || !wanted) return result;
        const Rect whole = wanted->getRect();
        for (Node* child : node->getChildren()) {
            auto* sprite = dynamic_cast<Sprite*>(child);
            if (!sprite || sprite->getTexture() != wanted->getTexture()) continue;
            const Rect part = sprite->getTextureRect();
            if (std::fabs(part.origin.x - whole.origin.x) < 0.01f &&
                std::fabs(part.size.width - whole.size.width) < 0.01f && part.getMinY() >= whole.getMinY() - 0.01f &&
                part.getMaxY() <= whole.getMaxY() + 0.01f && part.size.height > 0)
                result.push_back(sprite);
        }
        return result;
    }

    // The copies of the frame a row lays as an opaque part within blended
    // rims (theme::opaqueCoreRow), five pieces of the frame's picture that
    // together cover it, only the middle one unblended. Either each copy is
    // a child of the row with all five in order, or (copies that do not
    // overlap) a child with its four blended rims while its unblended part
    // lies at its place in a holder of parts added to the row before it.
    static std::vector<Node*> coreTilesOf(Node* row, const std::string& frame) {
        std::vector<Node*> result;
        SpriteFrame* wanted = SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
        if (!row || !wanted) return result;
        const Rect whole = wanted->getRect();
        const auto ofFrame = [&](const Node* node) {
            auto* piece = dynamic_cast<const Sprite*>(node);
            return piece && piece->getTexture() == wanted->getTexture() &&
                   whole.containsPoint(piece->getTextureRect().origin) &&
                   piece->getTextureRect().getMaxX() <= whole.getMaxX() &&
                   piece->getTextureRect().getMaxY() <= whole.getMaxY();
        };
        const auto opaque = [](const Node* node) {
            return static_cast<const Sprite*>(node)->getBlendFunc() == BlendFunc::DISABLE;
        };
        const auto areaOf = [](const Node* node) {
            const Rect& r = static_cast<const Sprite*>(node)->getTextureRect();
            return r.size.width * r.size.height;
        };
        // the unblended parts in the row's holders of parts, so far
        std::vector<const Node*> cores;
        for (Node* tile : row->getChildren()) {
            const auto& pieces = tile->getChildren();
            bool parts = !pieces.empty();
            for (const Node* piece : pieces) parts = parts && ofFrame(piece) && opaque(piece);
            if (parts) {
                cores.insert(cores.end(), pieces.begin(), pieces.end());
                continue;
            }
            const ssize_t count = tile->getChildrenCount();
            if (count != 5 && count != 4) continue;
            bool ok = true;
            float area = 0;
            for (ssize_t i = 0; i < count && ok; ++i) {
                ok = ofFrame(pieces.at(i)) && opaque(pieces.at(i)) == (count == 5 && i == 2);
                if (ok) area += areaOf(pieces.at(i));
            }
            if (ok && count == 4) {
                // its part: the one at the copy's place, drawn before it
                const Rect box(tile->getPosition(),
                               Size(whole.size.width * tile->getScaleX(), whole.size.height * tile->getScaleY()));
                const Node* core = nullptr;
                for (const Node* c : cores)
                    if (box.containsPoint(c->getPosition()) && c->getScale() == tile->getScale()) core = c;
                ok = core != nullptr;
                if (ok) area += areaOf(core);
            }
            if (ok && std::fabs(area - whole.size.width * whole.size.height) < 0.5f) result.push_back(tile);
        }
        return result;
    }

private:
    std::unique_ptr<ResourceReportCapture> _report;
    std::vector<std::string> _searchPaths;
    std::vector<std::string> _expectedMisses;
    int _catalogueLevel = 0;
};

} // namespace gx::test
