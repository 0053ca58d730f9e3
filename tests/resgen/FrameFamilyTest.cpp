// Every frame of the game's sheets, read from the resource tree the build
// made: each one the game draws shows something, and the kinds of one family
// (the accessories the shop sells, the kiosk's products, the zombie kinds and
// the bosses) differ in their drawing, not only in their colours; a kind's
// card shows the hat it wears in play.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ResgenTestSupport.h"

namespace gx::test {
namespace {

using namespace resgen;

class FrameFamily : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(builtResourceRoot().empty()) << "GX_RESOURCES is not set"; }

    const Sheet& sheet(const std::string& group) {
        auto it = _sheets.find(group);
        if (it == _sheets.end()) it = _sheets.emplace(group, sheetIn(builtResourceRoot(), group)).first;
        return it->second;
    }

private:
    std::map<std::string, Sheet> _sheets;
};

// Pixels of a frame that are not wholly clear (a shine's faint foot counts).
int shownPixels(const Sheet& s, const std::array<int, 4>& f) {
    int n = 0;
    for (int y = 0; y < f[3]; ++y)
        for (int x = 0; x < f[2]; ++x)
            if (s.at(f, x, y)[3] > 0) ++n;
    return n;
}

// The lines of a frame: pixels where its lightness (over black, by its
// alpha) steps clearly to the next pixel right or down. One shape in other
// colours keeps its lines.
std::vector<bool> linesOf(const Sheet& s, const std::array<int, 4>& f) {
    auto light = [&](int x, int y) {
        const unsigned char* c = s.at(f, x, y);
        return (0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2]) * c[3] / 255.0;
    };
    std::vector<bool> out(static_cast<size_t>(f[2]) * f[3], false);
    for (int y = 0; y + 1 < f[3]; ++y)
        for (int x = 0; x + 1 < f[2]; ++x)
            out[static_cast<size_t>(y) * f[2] + x] =
                std::abs(light(x + 1, y) - light(x, y)) + std::abs(light(x, y + 1) - light(x, y)) > 40;
    return out;
}

// The share of two frames' lines that only one of them has (0: one drawing,
// 1: nothing in common).
double lineDifference(const Sheet& s, const std::array<int, 4>& a, const std::array<int, 4>& b) {
    if (a[2] != b[2] || a[3] != b[3]) return 1.0;
    const auto la = linesOf(s, a), lb = linesOf(s, b);
    int either = 0, one = 0;
    for (size_t i = 0; i < la.size(); ++i) {
        either += la[i] || lb[i];
        one += la[i] != lb[i];
    }
    return either ? static_cast<double>(one) / either : 0.0;
}

// A frame's lightness (over black, by its alpha) on a grid of n x n cells,
// each the mean of the pixels it covers (a frame narrower than the grid
// repeats its pixels): frames of different sizes compare on it, so a kind's
// head drawn larger or smaller is still that head.
std::vector<double> gridOf(const Sheet& s, const std::array<int, 4>& f, int n) {
    std::vector<double> out(static_cast<size_t>(n) * n, 0.0);
    const auto span = [n](int cell, int size) {
        const int from = cell * size / n;
        return std::make_pair(from, std::max(from + 1, (cell + 1) * size / n));
    };
    for (int cy = 0; cy < n; ++cy)
        for (int cx = 0; cx < n; ++cx) {
            const auto [x0, x1] = span(cx, f[2]);
            const auto [y0, y1] = span(cy, f[3]);
            double sum = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const unsigned char* c = s.at(f, x, y);
                    sum += (0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2]) * c[3] / 255.0;
                }
            out[static_cast<size_t>(cy) * n + cx] = sum / ((x1 - x0) * (y1 - y0));
        }
    return out;
}

// The share of lines on the grid (steps of lightness to the next cell right
// or down) that only one of two frames has: 0 one drawing, whatever its
// colours or its size; 1 nothing in common.
double gridLineDifference(const Sheet& sa, const std::array<int, 4>& a, const Sheet& sb, const std::array<int, 4>& b) {
    constexpr int n = 40;
    const auto lines = [&](const std::vector<double>& g) {
        std::vector<bool> out(g.size(), false);
        for (int y = 0; y + 1 < n; ++y)
            for (int x = 0; x + 1 < n; ++x) {
                const double here = g[static_cast<size_t>(y) * n + x];
                out[static_cast<size_t>(y) * n + x] = std::abs(g[static_cast<size_t>(y) * n + x + 1] - here) +
                                                          std::abs(g[static_cast<size_t>(y + 1) * n + x] - here) >
                                                      40;
            }
        return out;
    };
    const auto la = lines(gridOf(sa, a, n)), lb = lines(gridOf(sb, b, n));
    int either = 0, one = 0;
    for (size_t i = 0; i < la.size(); ++i) {
        either += la[i] || lb[i];
        one += la[i] != lb[i];
    }
    return either ? static_cast<double>(one) / either : 0.0;
}

// A frame is drawn by the game unless it is a carrier ("empty": one clear
// point) or the middle of an outline-only nine-part box, which stays clear
// so that what the box rings shows through. Every other frame must show
// something: a fully clear one is a hole where the game puts a picture.
TEST_F(FrameFamily, EveryFrameTheGameDrawsShowsSomething) {
    int checked = 0;
    std::vector<std::string> clear;
    for (const GameFrame& g : gameFrames()) {
        if (g.subject == "empty" || (g.hollow && g.part == 5)) continue;
        const Sheet& s = sheet(g.group);
        ASSERT_TRUE(s.ok) << g.group;
        const auto it = s.frames.find(g.name);
        ASSERT_NE(it, s.frames.end()) << g.group << ": " << g.name;
        ++checked;
        if (shownPixels(s, it->second) == 0) clear.push_back(g.group + ": " + g.name);
    }
    EXPECT_GT(checked, 3000) << "the game's manifests were read";
    EXPECT_EQ(clear, std::vector<std::string>{});
}

// The shop's accessories on their tabs: each tab shows its own thing, so no
// two are one drawing (a recoloured hat is still one hat).
TEST_F(FrameFamily, EachAccessoryTabIsItsOwnDrawing) {
    const std::vector<std::string> tabs = {
        "accessories_black_hat_tab.png",  "accessories_cook_hat_tab.png",   "accessories_cowboyhat_tab.png",
        "accessories_devil_tab.png",      "accessories_diver_tab.png",      "accessories_frankenstein_tab.png",
        "accessories_goblin_hat_tab.png", "accessories_huntinghat_tab.png", "accessories_lantern_tab.png",
        "accessories_scarf_tab.png",      "accessories_tang_suit_tab.png",  "accessories_winter_cap_tab.png",
        "accessories_stalker_tab.png",    "accessories_olek_tab.png",       "accessories_knight_tab.png",
        "accessories_scifi_tab.png",      "accessories_chicken_tab.png",    "accessories_spider_tab.png",
        "accessories_dragon_tab.png",
    };
    const Sheet& s = sheet("popup_assets");
    ASSERT_TRUE(s.ok);
    for (size_t i = 0; i < tabs.size(); ++i)
        for (size_t j = i + 1; j < tabs.size(); ++j) {
            SCOPED_TRACE(tabs[i] + " and " + tabs[j]);
            const auto a = s.frames.find(tabs[i]), b = s.frames.find(tabs[j]);
            ASSERT_TRUE(a != s.frames.end() && b != s.frames.end());
            EXPECT_GT(lineDifference(s, a->second, b->second), 0.3);
        }
}

// The kiosk's products as the stand shows them: each machine's product is its
// own dish or drink (a burger, a slice of pizza, a glass of lemonade), so no
// two machines' products are one drawing, in the kiosk's icons nor in the
// missions that ask for them.
TEST_F(FrameFamily, EachKioskProductIsItsOwnDish) {
    const struct {
        const char* group;
        const char* pattern; // the machine's number, then its product's
    } families[] = {
        {"kiosk_assets", "product_icon_%d_1.png"},
        {"kiosk_assets", "product_icon_%d_1_tube.png"},
        {"general_hud_assets", "mission_icon_product_%d_1.png"},
    };
    for (const auto& f : families) {
        const Sheet& s = sheet(f.group);
        ASSERT_TRUE(s.ok) << f.group;
        std::vector<std::array<int, 4>> frames;
        for (int machine = 1; machine <= 38; ++machine) {
            char name[64];
            std::snprintf(name, sizeof name, f.pattern, machine);
            const auto it = s.frames.find(name);
            ASSERT_NE(it, s.frames.end()) << name;
            frames.push_back(it->second);
        }
        for (size_t i = 0; i < frames.size(); ++i)
            for (size_t j = i + 1; j < frames.size(); ++j) {
                SCOPED_TRACE(std::string(f.pattern) + " for machines " + std::to_string(i + 1) + " and " +
                             std::to_string(j + 1));
                EXPECT_GT(lineDifference(s, frames[i], frames[j]), 0.3);
            }
    }
}

// The zombie kinds and the bosses: each is told apart by its drawing (its
// skull, hair, headwear, face, clothes and what it carries), not by its
// colours alone. Each family is compared within itself: the heads as a level
// puts them together, the bodies, the heads on the collection's icons and the
// figures on the collection's cards.
TEST_F(FrameFamily, EachZombieKindAndBossIsItsOwnDrawing) {
    const std::vector<std::string> themes = {"swamp", "beach", "snow", "city", "lagoon"};
    const auto theme = [&](int n) { return themes[static_cast<size_t>((n - 1) / 5)]; };
    const auto named = [](const char* pattern, int n) {
        char name[64];
        std::snprintf(name, sizeof name, pattern, n);
        return std::string(name);
    };
    const struct {
        const char* family;
        int count;
        std::function<std::pair<std::string, std::string>(int)> frame; // group and frame of kind n
    } families[] = {
        {"zombie heads in a level", 25,
         [&](int n) { return std::make_pair("zombie_assets_" + theme(n), named("zombie_%d_head_a1.png", n)); }},
        {"boss heads in a level", 20,
         [&](int n) { return std::make_pair("boss_zombie_assets_" + theme(n), named("boss_%d_head_a1.png", n)); }},
        {"zombie bodies", 25,
         [&](int n) {
             return std::make_pair("zombie_assets_" + theme(n), named(n <= 3    ? "zombie_%d_2_torso.png"
                                                                      : n == 25 ? "zombie_%d_suit_torso.png"
                                                                                : "zombie_%d_torso.png",
                                                                      n));
         }},
        {"boss bodies", 20,
         [&](int n) {
             return std::make_pair("boss_zombie_assets_" + theme(n),
                                   named(n <= 3 ? "boss_%d_2_torso.png" : "boss_%d_torso.png", n));
         }},
        {"zombie heads on icons", 25,
         [&](int n) { return std::make_pair(std::string("popup_assets"), named("zombie_head_%d.png", n)); }},
        {"zombie cards", 25,
         [&](int n) { return std::make_pair(std::string("popup_assets_2"), named("zombie_graphics_%d.png", n)); }},
        {"boss cards", 20,
         [&](int n) { return std::make_pair(std::string("popup_assets_2"), named("zombie_graphics_boss_%d.png", n)); }},
    };
    for (const auto& f : families) {
        std::vector<std::pair<const Sheet*, std::array<int, 4>>> frames;
        for (int n = 1; n <= f.count; ++n) {
            const auto [group, name] = f.frame(n);
            const Sheet& s = sheet(group);
            ASSERT_TRUE(s.ok) << group;
            const auto it = s.frames.find(name);
            ASSERT_NE(it, s.frames.end()) << group << ": " << name;
            frames.emplace_back(&s, it->second);
        }
        for (size_t i = 0; i < frames.size(); ++i)
            for (size_t j = i + 1; j < frames.size(); ++j) {
                SCOPED_TRACE(std::string(f.family) + ": kinds " + std::to_string(i + 1) + " and " +
                             std::to_string(j + 1));
                EXPECT_GT(gridLineDifference(*frames[i].first, frames[i].second, *frames[j].first, frames[j].second),
                          0.3);
            }
    }
}

// A kind whose hat is a frame of its own in play shows that hat on its card
// too: the colour the hat is mostly made of covers a patch of the card's top
// fifth, where the head is (boss 18 wears a red cap over his hood, boss 20 a
// red propeller cap, as their frames in a level show them).
TEST_F(FrameFamily, EachCardShowsTheHatItsKindWearsInPlay) {
    const struct {
        const char* hatGroup;
        const char* hat;
        const char* card;
    } kinds[] = {
        {"zombie_assets_snow", "zombie_11_hat.png", "zombie_graphics_11.png"},
        {"zombie_assets_city", "zombie_16_hat.png", "zombie_graphics_16.png"},
        {"zombie_assets_city", "zombie_17_hat.png", "zombie_graphics_17.png"},
        {"zombie_assets_city", "zombie_18_hat.png", "zombie_graphics_18.png"},
        {"zombie_assets_city", "zombie_20_hat_0.png", "zombie_graphics_20.png"},
        {"boss_zombie_assets_snow", "boss_11_hat.png", "zombie_graphics_boss_11.png"},
        {"boss_zombie_assets_city", "boss_16_hat.png", "zombie_graphics_boss_16.png"},
        {"boss_zombie_assets_city", "boss_18_hat.png", "zombie_graphics_boss_18.png"},
        {"boss_zombie_assets_city", "boss_20_hat_0.png", "zombie_graphics_boss_20.png"},
    };
    const Sheet& cards = sheet("popup_assets_2");
    ASSERT_TRUE(cards.ok);
    for (const auto& k : kinds) {
        SCOPED_TRACE(std::string(k.hat) + " on " + k.card);
        const Sheet& hats = sheet(k.hatGroup);
        ASSERT_TRUE(hats.ok);
        const auto hat = hats.frames.find(k.hat);
        const auto card = cards.frames.find(k.card);
        ASSERT_NE(hat, hats.frames.end());
        ASSERT_NE(card, cards.frames.end());
        // the hat's commonest opaque colour, to a step of 16
        std::map<int, int> counts;
        for (int y = 0; y < hat->second[3]; ++y)
            for (int x = 0; x < hat->second[2]; ++x) {
                const unsigned char* c = hats.at(hat->second, x, y);
                if (c[3] > 250) ++counts[(c[0] / 16) << 8 | (c[1] / 16) << 4 | c[2] / 16];
            }
        ASSERT_FALSE(counts.empty()) << "the hat is clear";
        const int colour = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                               return a.second < b.second;
                           })->first;
        const int want[3] = {(colour >> 8) * 16 + 8, ((colour >> 4) & 15) * 16 + 8, (colour & 15) * 16 + 8};
        int onHead = 0;
        for (int y = 0; y < card->second[3] / 5; ++y)
            for (int x = 0; x < card->second[2]; ++x) {
                const unsigned char* c = cards.at(card->second, x, y);
                if (c[3] > 250 && std::abs(c[0] - want[0]) <= 24 && std::abs(c[1] - want[1]) <= 24 &&
                    std::abs(c[2] - want[2]) <= 24)
                    ++onHead;
            }
        EXPECT_GE(onHead, 40) << "the card's head shows little of the hat's colour (" << want[0] << "," << want[1]
                              << "," << want[2] << ")";
    }
}

// The shop's cards of weapons and jetpacks, and of the plutonium packs: each
// item is its own drawing (a barbed harpoon is not the plain one, the city's
// rocket not the twin-tank jetpack, a weapon's ammunition not another's), so
// no two cards of a family are one picture in other colours.
TEST_F(FrameFamily, EachShopCardIsItsOwnDrawing) {
    const struct {
        const char* group;
        std::vector<std::string> frames;
    } families[] = {
        {"general_hud_assets",
         {"equipment_icon_harpoon1.png", "equipment_icon_harpoon2.png", "equipment_icon_harpoon3.png",
          "equipment_icon_freezegun.png", "equipment_icon_tesla.png", "equipment_icon_net_gun.png",
          "equipment_icon_tranquilizer.png", "equipment_icon_jetpack.png", "equipment_icon_jetpack_city.png",
          "equipment_icon_freezer_gun_ammo.png", "equipment_icon_tesla_ammo.png", "equipment_icon_net_gun_ammo.png",
          "equipment_icon_tranquilizer_ammo.png"}},
        {"popup_assets_3",
         {"currency_shop_plutonium_1.png", "currency_shop_plutonium_2.png", "currency_shop_plutonium_3.png",
          "currency_shop_plutonium_4.png", "currency_shop_plutonium_5.png"}},
    };
    for (const auto& f : families) {
        const Sheet& s = sheet(f.group);
        ASSERT_TRUE(s.ok) << f.group;
        for (size_t i = 0; i < f.frames.size(); ++i)
            for (size_t j = i + 1; j < f.frames.size(); ++j) {
                SCOPED_TRACE(f.frames[i] + " and " + f.frames[j]);
                const auto a = s.frames.find(f.frames[i]), b = s.frames.find(f.frames[j]);
                ASSERT_TRUE(a != s.frames.end() && b != s.frames.end());
                EXPECT_GT(lineDifference(s, a->second, b->second), 0.3);
            }
    }
}

} // namespace
} // namespace gx::test
