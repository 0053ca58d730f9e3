// The resource tree the build generated (GX_RESOURCES), read through the
// engine as the game will: search paths in the start-up order, the main
// menu's sheets through the sprite-frame cache, and the files the main menu
// and the loading scene name.

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "ResgenTestSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Value.h"
#include "engine/scene/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "support/BareGLView.h"
#include "support/GLTestContext.h"

namespace gx::test {
namespace {

using namespace resgen;

std::string resourceRoot() {
    const char* env = std::getenv("GX_RESOURCES");
    return env ? env : "";
}

bool exists(const std::string& path) {
    return !readFile(path).empty();
}

// The search paths of the start-up, for one resource set.
std::vector<std::string> searchPaths(const std::string& set) {
    std::string root = resourceRoot() + "/";
    return {root + set + "/",          root + set + "/batchnodes/", root + set + "/titlescreen/",
            root + set + "/worldmap/", root + set + "/homeland/",   root + "shaders/",
            root + "values/",          root + "particle/",          root};
}

std::vector<std::string> availableSets() {
    std::vector<std::string> sets = {"resources-hd"};
    if (exists(resourceRoot() + "/resources-ipadhd/double_font.fnt")) sets.push_back("resources-ipadhd");
    return sets;
}

class GeneratedTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(resourceRoot().empty()) << "GX_RESOURCES is not set";
        ASSERT_TRUE(exists(resourceRoot() + "/values/texts.xml")) << "the resources target has not run";
    }
    void TearDown() override { FileUtils::getInstance()->setSearchPaths({}); }
};

TEST_F(GeneratedTreeTest, EveryFileTheMenuAndLoadingSceneNameIsFound) {
    const std::vector<std::string> groups = {
        "general_hud_assets", "mainmenu_assets",      "popup_assets",           "popup_assets_2",
        "popup_assets_3",     "special_image_assets", "world_map_assets",       "world_map_mist_assets",
        "kiosk_assets",       "homeland_powerplant",  "home_land_misc_assets",  "zombie_items",
        "gradient_assets",    "competition_assets",   "zombie_conjure_assets",  "bait_smell_assets",
        "game_assets",        "hud_assets",           "zombie_assets_plutonium"};
    std::vector<std::string> files = {"tips.png",
                                      "mainmenubg.jpg",
                                      "mainmenu_image.jpg",
                                      "FZY4JW.TTF",
                                      "double_font.fnt",
                                      "number_font.fnt",
                                      "double_title_font.fnt",
                                      "menu_select.aifc",
                                      "catch_zombies_start.aifc",
                                      "_music_gameplay.mp3",
                                      "_music_drivethru.mp3",
                                      "_music_map.mp3",
                                      "_music_gameplay_beach.mp3",
                                      "_music_gameplay_snow.mp3",
                                      "_music_gameplay_city.mp3",
                                      "_music_gameplay_lagoon.mp3",
                                      "texts.xml",
                                      "blackMarke.csv",
                                      "neterror.json",
                                      "fixedActivity.json",
                                      "smelting.plist",
                                      "weaterbubble.plist",
                                      "labparticle.plist",
                                      "penshe1.plist",
                                      "smelting.png",
                                      "particleTexture.png",
                                      "labparticle.png",
                                      "penshe1.png"};
    for (const auto& g : groups) {
        files.push_back(g + ".plist");
        files.push_back(g + ".png");
    }
    for (const char* area : {"swamp", "beach", "snow", "city", "lagoon"})
        for (const char* prefix : {"bg_assets_", "level_assets_", "zombie_assets_", "boss_zombie_assets_"}) {
            files.push_back(std::string(prefix) + area + ".plist");
            files.push_back(std::string(prefix) + area + ".png");
        }
    EXPECT_EQ(files.size(), 28u + 2 * 39u);
    for (const auto& set : availableSets()) {
        SCOPED_TRACE(set);
        FileUtils::getInstance()->setSearchPaths(searchPaths(set));
        FileUtils::getInstance()->purgeCachedEntries();
        for (const auto& f : files) {
            std::string full = FileUtils::getInstance()->fullPathForFilename(f);
            EXPECT_FALSE(full.empty()) << f;
        }
        // A scaled file is found in the set's own folder.
        EXPECT_NE(FileUtils::getInstance()->fullPathForFilename("tips.png").find("/" + set + "/"), std::string::npos);
    }
}

TEST_F(GeneratedTreeTest, TextTableHoldsTheKeysOfTheMenuAndTheTips) {
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.LoadFile((resourceRoot() + "/values/texts.xml").c_str()), tinyxml2::XML_SUCCESS);
    std::map<std::string, std::string> table;
    for (auto* e = doc.RootElement()->FirstChildElement("string"); e; e = e->NextSiblingElement("string"))
        table[e->FirstAttribute()->Value()] = e->GetText() ? e->GetText() : "";
    for (const char* key : {"TEXT_UI_BUTTON_MAIN_MENU_PLAY", "TEXT_TIME_UNIT_SECONDS", "TEXT_TIME_UNIT_MINUTES",
                            "TEXT_TIME_UNIT_HOURS", "TEXT_TIME_UNIT_DAYS", "TEXT_LOADING_TIPS_MAX"})
        EXPECT_FALSE(table[key].empty()) << key;
    int tips = std::atoi(table["TEXT_LOADING_TIPS_MAX"].c_str());
    EXPECT_GE(tips, 1);
    for (int i = 1; i <= tips; ++i) EXPECT_FALSE(table["TEXT_LOADING_TIPS_" + std::to_string(i)].empty()) << i;
    EXPECT_EQ(table.count("TEXT_LOADING_TIPS_" + std::to_string(tips + 1)), 0u);
}

TEST_F(GeneratedTreeTest, MainMenuSheetsLoadThroughTheSpriteFrameCache) {
    GLTestContext gl(16, 16);
    ASSERT_TRUE(gl.ok());
    Director* director = Director::getInstance();
    if (director->getOpenGLView() == nullptr) {
        auto* view = new BareGLView();
        view->setFrameSize(1024, 768);
        view->setDesignResolutionSize(1024, 768, ResolutionPolicy::SHOW_ALL);
        director->setOpenGLView(view);
        view->release();
    }
    struct Want {
        const char* name;
        float w, h;
    };
    const Want wants[] = {{"mainmenu_bg_gradient.png", 20, 768}, {"empty_mainmenu.png", 1, 1},
                          {"empty_general_hud.png", 1, 1},       {"game_logo_splash.png", 560, 200},
                          {"generic_button_bg_1.png", 24, 24},   {"generic_button_shine_9.png", 24, 24},
                          {"logo_glow.png", 256, 256},           {"mainmenu_olek.png", 120, 210},
                          {"mainmenu_tam.png", 110, 210},        {"game_logo_title.png", 520, 190},
                          {"button_icon_settings.png", 44, 44}};
    for (const auto& set : availableSets()) {
        SCOPED_TRACE(set);
        float scale = set == "resources-ipadhd" ? 2.f : 1.f;
        director->setContentScaleFactor(scale);
        FileUtils::getInstance()->setSearchPaths(searchPaths(set));
        FileUtils::getInstance()->purgeCachedEntries();
        SpriteFrameCache* cache = SpriteFrameCache::getInstance();
        cache->addSpriteFramesWithFile("general_hud_assets.plist");
        cache->addSpriteFramesWithFile("mainmenu_assets.plist");
        for (const Want& w : wants) {
            SpriteFrame* f = cache->getSpriteFrameByName(w.name);
            ASSERT_NE(f, nullptr) << w.name;
            EXPECT_FLOAT_EQ(f->getRect().size.width, w.w) << w.name;
            EXPECT_FLOAT_EQ(f->getRect().size.height, w.h) << w.name;
            EXPECT_FLOAT_EQ(f->getRectInPixels().size.width, w.w * scale) << w.name;
            EXPECT_FALSE(f->isRotated()) << w.name;
            ASSERT_NE(f->getTexture(), nullptr) << w.name;
        }
        cache->removeSpriteFramesFromFile("general_hud_assets.plist");
        cache->removeSpriteFramesFromFile("mainmenu_assets.plist");
        EXPECT_EQ(cache->getSpriteFrameByName("empty_mainmenu.png"), nullptr);
        SpriteFrameCache::destroyInstance();
        director->getTextureCache()->removeAllTextures();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    director->setContentScaleFactor(1.f);
}

TEST_F(GeneratedTreeTest, FrameIndexListsEveryGroupOnce) {
    std::istringstream in(readFile(resourceRoot() + "/.index/frames.txt"));
    std::string line;
    std::set<std::string> groups, frames;
    while (std::getline(in, line)) {
        auto tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        std::string kind = line.substr(0, tab), name = line.substr(tab + 1);
        if (kind == "group")
            EXPECT_TRUE(groups.insert(name).second) << name;
        else
            EXPECT_TRUE(frames.insert(name).second) << name;
    }
    EXPECT_EQ(groups.size(), 39u);
    EXPECT_EQ(frames.count("empty_general_hud.png"), 1u);
}

// The generator's record of how it drew every frame and image of the tree:
// name, kind, recipe, the words written on it.
struct DrawnFrame {
    std::string name, kind, recipe, text;
};

std::vector<DrawnFrame> artRecord() {
    std::vector<DrawnFrame> out;
    std::vector<std::string> units = {"images", "particles"};
    std::istringstream index(readFile(resourceRoot() + "/.index/frames.txt"));
    std::string line;
    while (std::getline(index, line))
        if (line.rfind("group\t", 0) == 0) units.push_back(line.substr(6));
    for (const auto& unit : units) {
        std::istringstream in(readFile(resourceRoot() + "/.index/art/" + unit + ".txt"));
        while (std::getline(in, line)) {
            std::vector<std::string> f(1);
            for (char c : line) {
                if (c == '\t')
                    f.emplace_back();
                else
                    f.back() += c;
            }
            if (f.size() == 4) out.push_back({f[0], f[1], f[2], f[3]});
        }
    }
    return out;
}

// Only the interface writes words, and only its own: the titles' texts, the
// numbers of badges, a button's caption; never a frame's name.
TEST_F(GeneratedTreeTest, NoPictureOutsideTheInterfaceCarriesGeneratedWords) {
    const auto drawn = artRecord();
    ASSERT_GT(drawn.size(), 3000u) << "the art record is missing";
    const std::set<std::string> interfaceKinds = {"title", "button", "icon", "bar"};
    size_t withWords = 0;
    for (const auto& d : drawn) {
        if (d.text.empty()) continue;
        ++withWords;
        EXPECT_TRUE(interfaceKinds.count(d.kind)) << d.name << " (" << d.kind << ") carries \"" << d.text << "\"";
        std::string stem = d.name.substr(0, d.name.rfind('.'));
        EXPECT_EQ(d.text.find(stem), std::string::npos) << d.name << " carries its own name";
        EXPECT_EQ(d.text.find(".png"), std::string::npos) << d.name << " carries \"" << d.text << "\"";
    }
    // The end-of-level and catch titles are the game's words.
    std::map<std::string, std::string> textOf;
    for (const auto& d : drawn) textOf[d.name] = d.text;
    EXPECT_EQ(textOf["catch_text_1.png"], "抓住");
    EXPECT_EQ(textOf["catch_text_2.png"], "所有僵尸");
    EXPECT_EQ(textOf["gameplay_end_lose_text_3.png"], "再试一次");
    // Titles read as the rest of the game: its own words, not a caption in
    // another language.
    EXPECT_EQ(textOf["popup_title_shop_menu.png"], "商店");
    EXPECT_EQ(textOf["popup_title_squeezers.png"], "榨汁机");
    EXPECT_EQ(textOf["homeland_title_power_factory.png"], "发电厂");
    EXPECT_EQ(textOf["level_bg_star.png"], "等级");
    // Nor does any button: every word drawn is the game's Chinese text.
    for (const auto& d : drawn)
        EXPECT_TRUE(std::none_of(d.text.begin(), d.text.end(), [](unsigned char c) { return std::isalpha(c) != 0; }))
            << d.name << " carries \"" << d.text << "\"";
    EXPECT_EQ(textOf["zjustbuy.png"], "购买");
    EXPECT_EQ(textOf["weapon_changing_button.png"], "") << "a pictogram says it";
    EXPECT_EQ(textOf["move_button_left.png"], "");
    EXPECT_EQ(textOf["swamp_ground_1.png"], "");
    EXPECT_LT(withWords, drawn.size() / 10);
}

// Each subject is drawn by its recipe, so a new frame of a known subject does
// not fall back to a plain box unnoticed; the fallback stays rare.
TEST_F(GeneratedTreeTest, EachSubjectIsDrawnByItsRecipe) {
    const auto drawn = artRecord();
    ASSERT_GT(drawn.size(), 3000u) << "the art record is missing";
    struct Subject {
        const char* pattern; // whole name, ECMAScript
        const char* kind;    // "" for any
        const char* recipe;
    };
    const Subject subjects[] = {
        {"zombie_.*_head_[a-g][0-9].*\\.png", "head", "head"},
        {"boss_[0-9]+_head_[a-g][0-9]\\.png", "", "head"},
        {"player_alien_head_.*", "", "hunterhead"},
        {"zombie_head_[0-9]+\\.png", "", "head"},
        {"(zombie|boss)_.*_(arm|leg|foot|shoulder)_.*", "limb", "limb"},
        // the hunter's own puppet pieces, each drawn as the piece it is
        {"player_alien_shoulder\\.png", "", "huntershoulder"},
        {"player_alien_arm_1\\.png", "", "hunterarm"},
        {"player_alien_arm_2\\.png", "", "hunterbackarm"},
        {"player_alien_leg\\.png", "", "hunterthigh"},
        {"player_alien_foot\\.png", "", "huntershin"},
        {"player_alien_foot_tip\\.png", "", "hunterboot"},
        {"player_alien_torso\\.png", "", "huntertorso"},
        {"player_alien_weapon_belt\\.png", "", "hunterbelt"},
        {"player_alien_antenna_line\\.png", "", "hunterantenna"},
        {"player_alien_antenna_ball\\.png", "", "hunterknob"},
        {"(zombie|boss)_[0-9]+_torso\\.png", "", "torso"},
        {"zombie_end_screen_[0-9]+\\.png", "", "figure"},
        {"(swamp|lagoon|beach|snow)_.*ground.*", "ground", "ground"},
        // The city's roofs: flat tiles, ramps and edges, the facades tinted
        // with a building's colour and the side walls at its corners.
        {"city_ground_[1-4]x0_brick\\.png", "ground", "roof"},
        {"city_ground_[1-4]x0_metal\\.png", "ground", "steelroof"},
        {"city_ground_[1-4]x0_garden\\.png", "ground", "lawnroof"},
        {"city_ground_[1-5]x[12]_brick\\.png", "", "ramp"},
        {"city_ground_[1-5]x[12]_metal\\.png", "", "steelramp"},
        {"city_ground_[1-5]x[12]_color\\.png", "", "rampfill"},
        {"city_ground_edge_(narrow|wide)_brick\\.png", "", "roofedge"},
        {"city_ground_edge_(narrow|wide)_metal\\.png", "", "steelroofedge"},
        {"city_ground_edge_(narrow|wide)_garden\\.png", "", "lawnroofedge"},
        {"city_ground_color\\.png", "", "facade"},
        {"city_building_wall_brick_white\\.png", "", "sidewall"},
        {"city_neonsign_(food|open|dragon)(_[12])?\\.png", "", "neonsign"},
        {"city_horizon_pattern\\.png", "", "skyline"},
        // The kiosk is put together from pieces, each drawn as only its part.
        {"kiosk_(back|front_[1-5]|middle_left_1|top_(left|right)_1)\\.png", "", "kiosk"},
        {"(swamp|city|lagoon|beach|snow)_game_rock_[0-9]+\\.png", "plain", "rock"},
        // The zombie collection's card is a panel with a white bubble for its
        // words and stars for its rank, not zombies stacked under its texts;
        // a locked popup shows a padlock.
        {"zombie_card_(bg|bg_skill|bubble)\\.png", "picture", "panel"},
        {"zombie_card_star\\.png", "icon", "star"},
        {"(popup_lock_icon|general_hud_lock)\\.png", "icon", "lock"},
        // What a frame's name says it shows: a shop's pack of coins or of
        // jewels (the premium currency has one picture everywhere, whatever
        // the frame's name calls it), a rank step's star (dim while empty), the sky's moon and
        // clouds, a tutorial's pointing arrow, a challenge's coins and parts,
        // the squeezer's timer, the collection's button, wood's splinters,
        // the beach's ice-cream truck, the hanging container, its hook ball and chain, the windmill's
        // propeller, the slot machine's black backdrop and reel strip, the
        // laser's beam and a balloon's string.
        {"currency_shop_coins_[1-4]\\.png", "icon", "coin"},
        {"currency_shop_plutonium_[1-5]\\.png", "icon", "jewel"},
        {"(select_button_icon|gameplay_end)_plutonium\\.png", "", "jewel"},
        {"(popup|small|machine)_upgrade_star_(empty|full)\\.png", "", "star"},
        {"(snow|lagoon)_moon\\.png", "", "moon"},
        {"(snow_cloud_[12]|beach_clouds)\\.png", "", "cloud"},
        {"(hud_)?tutorial_arrow\\.png", "", "pointer"},
        {"challenge_icon_collect_coins\\.png", "", "coin"},
        {"challenge_icon_collect_parts\\.png", "", "gear"},
        {"shop_squeezer_time_icon\\.png", "", "stopwatch"},
        {"button_icon_zombie_cards\\.png", "", "head"},
        {"wood_particle_[1-4]\\.png", "", "splinter"},
        {"beach_game_icecream_truck\\.png", "", "car"},
        {"city_game_container_box(_front)?\\.png", "", "container"},
        {"city_game_container_chain_ball\\.png", "", "hookball"},
        {"city_game_container_chain\\.png", "", "chain"},
        {"city_game_detail_obstacle_windmill_propel\\.png", "", "fan"},
        {"slot_(bg_white|roll_bg)\\.png", "", "backdrop"},
        {"laser_thick\\.png", "", "bolt"},
        {"zombie_balloon_rope\\.png", "", "rope"},
        // A zombie's armour is a helmet on its head and metal plates on its
        // chest and back, not more green hands over it.
        {"zombie_armor_[0-9]+_helmet\\.png", "", "hat"},
        {"zombie_armor_[0-9]+_(front|back|front_broken[12])\\.png", "", "shield"},
        // The kiosk machine's capacity box is a nine-part box the game
        // stretches, not nine small machines.
        {"machine_capacity_slice_[1-9]\\.png", "piece", "panel"},
        // Below a cliff the beach and the snow stand a row of bushes at the
        // level's bottom, in front of everything: bushes (snowy in the
        // snow), not a rock.
        {"(beach|snow)_cliff_bushes\\.png", "plain", "bush"},
        {"(city|lagoon|beach|snow)_(?!game_house).*house(?!.*window_([12]_)?off).*", "plain", "building"},
        {"(city|beach|snow)_game_house.*", "plain", "building"},
        // The lagoon's houses stand on stilts over the water: the cabin on
        // its deck, the rail before its door and the posts under it.
        {"lagoon_game_house_.*", "plain", "stilthouse"},
        // A lagoon house's unlit window lies over a window its house already
        // has: clear, so no second, smaller window sits on the wall; the lit
        // one glows over it at night.
        {"lagoon_bg_house_[1-5]_window_([12]_)?off\\.png", "plain", "empty"},
        // The swamp's houses are wooden cabins, a trailer home and a hill dug into.
        {"swamp_.*house.*", "plain", "swampcabin"},
        {"(swamp|lagoon|beach)_.*(tree|palm).*", "plain", "tree"},
        {"(swamp|city|lagoon|beach|snow)_sky_[0-9]\\.png", "background", "sky"},
        {"world_map_(swamp|city|lagoon|beach|snow)\\.jpg", "", "worldmap"},
        {"ship_base.*", "", "ship"},
        {"(animated|gameplay)_coin_[0-9]+\\.png", "", "coin"},
        {"move_button_(left|right|jump).*", "", "pictogram"},
        {"pause_button.*", "", "pictogram"},
        {"round_button_bg(_big)?\\.png", "icon", "button"},
        {"shoot_button_harpoon\\.png", "", "harpoon"},
        {"inventory_bait_.*", "", "bait"},
        {"gameplay_end_.*_text_[0-9]\\.png", "", "title"},
        // The interface's backgrounds are interface art; a scene's "bg"
        // frames stay its landscape.
        {"mission_background_(big|big_with_title|small)\\.png", "", "panel"},
        {"(equipment_selection|globe_meter|zombie_conjure)_bg[0-9]*\\.png", "", "panel"},
        {"popup_header_bg_(end|middle)\\.png", "", "strip"},
        {"(gameplay_popup|tutorial_task_list)_bg\\.png", "", "backdrop"},
        {"zombie_list_zombie_count_bg\\.png", "", "disc"},
        {"globe_bg\\.png", "", "globe"},
        {"(city|swamp)_bg_(detail_)?object_[0-9]\\.png", "plain", "hills"},
    };
    for (const Subject& s : subjects) {
        SCOPED_TRACE(s.pattern);
        const std::regex re(s.pattern);
        size_t matched = 0;
        for (const auto& d : drawn) {
            if (!std::regex_match(d.name, re) || (*s.kind && d.kind != s.kind)) continue;
            ++matched;
            EXPECT_EQ(d.recipe, s.recipe) << d.name;
        }
        EXPECT_GT(matched, 0u);
    }
    size_t fallback = 0;
    for (const auto& d : drawn)
        if (d.recipe == "fallback") ++fallback;
    EXPECT_LT(fallback * 50, drawn.size()) << fallback << " of " << drawn.size() << " drawn by the fallback recipe";
}

// A title picture that carries words shows them, in the game's words: the
// record names them and the picture's middle holds their letters (white
// strokes spread along the line), never an empty ribbon or a number.
// A rank step's star is gold once reached and a dim slot while empty.
TEST_F(GeneratedTreeTest, AnEmptyStarIsDimBesideAFullOne) {
    for (const char* group : {"popup_assets", "general_hud_assets", "kiosk_assets"}) {
        SCOPED_TRACE(group);
        const std::string prefix = std::string(group) == "popup_assets"         ? "popup"
                                   : std::string(group) == "general_hud_assets" ? "small"
                                                                                : "machine";
        const SheetFrame full = sheetFrame(group, prefix + "_upgrade_star_full.png");
        const SheetFrame empty = sheetFrame(group, prefix + "_upgrade_star_empty.png");
        ASSERT_TRUE(full.ok);
        ASSERT_TRUE(empty.ok);
        const unsigned char* gold = full.at(full.w / 2, full.h / 2);
        const unsigned char* dim = empty.at(empty.w / 2, empty.h / 2);
        EXPECT_GT(gold[0], 200);
        EXPECT_GT(gold[0], gold[2] + 100) << "gold";
        EXPECT_LT(dim[0], 140);
        EXPECT_LT(std::abs(dim[0] - dim[2]), 40) << "a grey slot, not gold";
    }
}

TEST_F(GeneratedTreeTest, TitlePicturesShowTheirWords) {
    std::map<std::string, std::string> textOf;
    for (const auto& d : artRecord()) textOf[d.name] = d.text;
    const struct {
        const char* group;
        const char* frame;
        const char* words;
    } titles[] = {
        {"popup_assets_2", "zombie_title_2.png", "绿皮"},
        {"popup_assets_2", "zombie_title_25.png", "老渔夫"},
        {"popup_assets_2", "boss_title_3.png", "雪地大脚"},
        {"popup_assets_2", "zombie_special_title_1.png", "超级沼泽僵尸"},
        {"popup_assets", "zombie_level_up.png", "升级了"},
        {"popup_assets", "challenge_headline.png", "每日挑战"},
        {"popup_assets", "challenge_completed_title_line_1.png", "挑战"},
        {"popup_assets", "challenge_completed_title_line_2.png", "完成！"},
        {"popup_assets", "challenge_failed_title_line_2.png", "失败"},
        {"kiosk_assets", "kiosk_sign_1.png", "僵尸果汁"},
        {"kiosk_assets", "product_1_title_graphics.png", "柠檬水"},
        {"kiosk_assets", "product_22_title_graphics.png", "僵尸面"},
        {"kiosk_assets", "product_38_title_graphics.png", "炸鱼条"},
        {"hud_assets", "catch_text_2.png", "所有僵尸"},
    };
    for (const auto& t : titles) {
        SCOPED_TRACE(t.frame);
        EXPECT_EQ(textOf[t.frame], t.words);
        const SheetFrame f = sheetFrame(t.group, t.frame);
        ASSERT_TRUE(f.ok);
        const PngInfo& png = *f.png;
        const int fx = f.x, fy = f.y, fw = f.w, fh = f.h;
        // The word area: the middle three fifths across, the middle half down;
        // a short word on a long ribbon still spans a sixth of it.
        const int x0 = fx + fw / 5, x1 = fx + fw - fw / 5, y0 = fy + fh / 4, y1 = fy + fh - fh / 4;
        int white = 0, columns = 0;
        for (int x = x0; x < x1; ++x) {
            bool letter = false;
            for (int y = y0; y < y1; ++y) {
                const unsigned char* p = &png.rgba[(static_cast<size_t>(y) * png.width + x) * 4];
                if (p[0] > 235 && p[1] > 235 && p[2] > 235 && p[3] > 200) {
                    ++white;
                    letter = true;
                }
            }
            columns += letter;
        }
        const int area = (x1 - x0) * (y1 - y0);
        EXPECT_GT(white * 20, area) << white << " white pixels of " << area;
        EXPECT_GT(columns * 6, x1 - x0) << "letters across " << columns << " of " << (x1 - x0) << " columns";
    }
    // Every product's title names the product in words, never its number,
    // each product its own.
    std::set<std::string> productNames;
    for (int n = 1; n <= 38; ++n) {
        const std::string frame = "product_" + std::to_string(n) + "_title_graphics.png";
        SCOPED_TRACE(frame);
        const std::string& words = textOf[frame];
        EXPECT_FALSE(words.empty());
        EXPECT_TRUE(std::none_of(words.begin(), words.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
            << words;
        EXPECT_TRUE(productNames.insert(words).second) << words << " names two products";
    }
}

// The tutorial's speech bubble reads as one outlined shape: its tail narrows
// from a white top (laid over the body's bottom outline) to a tip, and its
// side edges reach over the top and bottom edges' height (190 points of body
// and 12 of edge at each end) with rounded outer corners, so the body has no
// notches at its corners.
TEST_F(GeneratedTreeTest, TheSpeechBubbleIsOneOutlinedShape) {
    for (const char* name : {"tutorial_bubble_spike_left.png", "tutorial_bubble_spike_right.png"}) {
        SCOPED_TRACE(name);
        const SheetFrame tail = sheetFrame("general_hud_assets", name);
        ASSERT_TRUE(tail.ok);
        const unsigned char* top = tail.at(tail.w / 2, 0);
        EXPECT_EQ(top[3], 255);
        EXPECT_GT(top[0], 240);
        // Near its bottom only the tip is drawn: both sides are clear.
        EXPECT_EQ(tail.at(tail.w / 10, tail.h * 3 / 4)[3], 0);
        EXPECT_EQ(tail.at(tail.w - 1 - tail.w / 10, tail.h * 3 / 4)[3], 0);
        int outline = 0;
        for (int x = 0; x < tail.w; ++x) {
            const unsigned char* p = tail.at(x, tail.h / 2);
            if (p[3] > 200 && p[0] < 120) ++outline;
        }
        EXPECT_GE(outline, 2) << "the tail's two slanting sides are outlined";
    }
    const SheetFrame top = sheetFrame("general_hud_assets", "tutorial_bubble_top_edge.png");
    ASSERT_TRUE(top.ok);
    for (const char* name : {"tutorial_bubble_left_edge.png", "tutorial_bubble_right_edge.png"}) {
        SCOPED_TRACE(name);
        const SheetFrame side = sheetFrame("general_hud_assets", name);
        ASSERT_TRUE(side.ok);
        EXPECT_EQ(side.h, 190 + 2 * top.h);
        const bool left = std::string(name).find("left") != std::string::npos;
        const int outer = left ? 0 : side.w - 1, inner = left ? side.w - 1 : 0;
        EXPECT_EQ(side.at(outer, 0)[3], 0) << "a rounded corner";
        EXPECT_EQ(side.at(outer, side.h - 1)[3], 0) << "a rounded corner";
        // Where it meets the top edge, its outline meets the top edge's.
        const unsigned char* join = side.at(inner, 0);
        const unsigned char* edge = top.at(top.w / 2, 0);
        EXPECT_GT(join[3], 240);
        EXPECT_NEAR(join[0], edge[0], 8);
        EXPECT_NEAR(side.at(inner, side.h / 2)[0], 255, 8) << "white inside";
    }
}

// A tree is drawn whole inside its frame: a tall tree in a narrow frame and
// the trees of a level's border forest keep their crowns off the frame's
// sides, which the game would otherwise show as a straight cut.
// A picture that is not tiled sideways stays inside its frame: nothing of it
// is cut straight down along the frame's left or right side.
TEST_F(GeneratedTreeTest, TreesAndBackgroundPiecesStayInsideTheirFrames) {
    const struct {
        const char* group;
        const char* frame;
    } trees[] = {
        {"bg_assets_swamp", "swamp_bg_tree_1_650px.png"},  {"bg_assets_swamp", "swamp_bg_tree_4_650px.png"},
        {"level_assets_swamp", "swamp_border_forest.png"}, {"level_assets_snow", "snow_border_forest.png"},
        {"bg_assets_beach", "beach_palm_top_1.png"},       {"bg_assets_beach", "beach_palm_top_3.png"},
        {"bg_assets_lagoon", "lagoon_palm_1.png"},         {"bg_assets_lagoon", "lagoon_palm_2.png"},
        {"bg_assets_beach", "beach_island_1.png"},         {"bg_assets_beach", "beach_island_2.png"},
        {"level_assets_beach", "beach_border_forest.png"}, {"level_assets_lagoon", "lagoon_border_forest_1.png"},
    };
    for (const auto& t : trees) {
        SCOPED_TRACE(t.frame);
        const SheetFrame tree = sheetFrame(t.group, t.frame);
        ASSERT_TRUE(tree.ok);
        int cutLeft = 0, cutRight = 0, drawn = 0;
        for (int y = 0; y < tree.h; ++y) {
            cutLeft += tree.at(0, y)[3] != 0;
            cutRight += tree.at(tree.w - 1, y)[3] != 0;
            drawn += tree.at(tree.w / 2, y)[3] == 255;
        }
        EXPECT_EQ(cutLeft, 0) << "rows drawn up to its left side";
        EXPECT_EQ(cutRight, 0) << "rows drawn up to its right side";
        // (a leaning palm's trunk or an island is not down the middle column,
        // and a far swamp tree fades out into the haze halfway down)
        const std::string name = t.frame;
        if (name.find("beach") == std::string::npos && name.find("lagoon") == std::string::npos &&
            name.find("_bg_tree_") == std::string::npos) {
            EXPECT_GT(drawn * 2, tree.h) << "a tree down most of its height";
        }
    }
}

// A whole figure stands inside its frame: a zombie's hands reaching forward,
// what it holds out (a club, an umbrella, a bubble, a case) and what it
// carries at its sides (a surfboard, wings) keep off the frame's four sides,
// where the end screen's row, the collection's cards and the talks would show
// them cut along a straight edge. The table holds a figure of each kind of
// reach; every other figure frame of the game is held to the same.
TEST_F(GeneratedTreeTest, FiguresStandWholeInsideTheirFrames) {
    const struct {
        const char* group;
        const char* frame;
    } figures[] = {
        {"game_assets", "zombie_end_screen_4.png"},         // hands out, nothing held
        {"game_assets", "zombie_end_screen_1_1.png"},       // a club
        {"game_assets", "zombie_end_screen_1_1_white.png"}, // the same, caught white
        {"general_hud_assets", "zombie_end_screen_1_2_white.png"},
        {"game_assets", "zombie_end_screen_9.png"},  // a surfboard at its side
        {"game_assets", "zombie_end_screen_16.png"}, // an umbrella
        {"game_assets", "zombie_end_screen_17.png"}, // wings both sides
        {"game_assets", "zombie_end_screen_22.png"}, // a bubble
        {"game_assets", "zombie_special_end_screen_1.png"},
        {"popup_assets_2", "zombie_graphics_boss_15.png"}, // a case
        {"popup_assets_2", "zombie_graphics_5star_1.png"},
        {"general_hud_assets", "tutorial_character_1.png"}, // a person, arms down
        {"game_assets", "ship_driver_tam.png"},             // a small one, its shoes at its foot
    };
    // The opaque rows and columns along each of the frame's sides, and whether
    // anything stands down its middle.
    const auto cutSides = [](const SheetFrame& f, std::string* where) {
        int cut = 0;
        for (int x = 0; x < f.w; ++x)
            for (int y : {0, f.h - 1})
                if (f.at(x, y)[3] != 0) ++cut, *where = y == 0 ? "top" : "foot";
        for (int y = 0; y < f.h; ++y)
            for (int x : {0, f.w - 1})
                if (f.at(x, y)[3] != 0) ++cut, *where = x == 0 ? "left" : "right";
        return cut;
    };
    const auto standing = [](const SheetFrame& f) {
        int drawn = 0;
        for (int y = 0; y < f.h; ++y) drawn += f.at(f.w / 2, y)[3] == 255;
        return drawn;
    };
    for (const auto& t : figures) {
        SCOPED_TRACE(t.frame);
        const SheetFrame f = sheetFrame(t.group, t.frame);
        ASSERT_TRUE(f.ok);
        std::string where;
        EXPECT_EQ(cutSides(f, &where), 0) << "pixels drawn up to its " << where << " side";
        EXPECT_GT(standing(f) * 3, f.h) << "no figure down a third of its height";
    }
    int others = 0;
    for (const GameFrame& g : gameFrames()) {
        if (g.subject != "figure") continue;
        SCOPED_TRACE(g.group + " " + g.name);
        const SheetFrame f = sheetFrame(g.group, g.name);
        ASSERT_TRUE(f.ok);
        std::string where;
        EXPECT_EQ(cutSides(f, &where), 0) << "pixels drawn up to its " << where << " side";
        ++others;
    }
    EXPECT_GT(others, static_cast<int>(std::size(figures))) << "the game's figure frames were not found";
}

// The city's roof pieces are the rim of a roof seen from the side: a flat
// tile shows the roof's top a little from above behind its roof line (its
// middle), the sky over that and the rim below the line, and its two sides
// are alike, so tiles laid side by side join without a line; a ramp shows the sky above its slope; the facade is an
// even light fill for the building's tint; a corner's tiles join top to bottom.
TEST_F(GeneratedTreeTest, CityRoofPiecesAreRoofRimsThatJoin) {
    for (const char* name : {"city_ground_2x0_brick.png", "city_ground_3x0_metal.png", "city_ground_1x0_garden.png"}) {
        SCOPED_TRACE(name);
        const SheetFrame tile = sheetFrame("level_assets_city", name);
        ASSERT_TRUE(tile.ok);
        EXPECT_EQ(tile.at(tile.w / 2, 2)[3], 0) << "sky above the roof line";
        // (the roof's top: 18 points of it, clear of what stands on it at
        // the tile's side)
        for (int up : {4, 10, 16})
            EXPECT_EQ(tile.at(3, tile.h / 2 - up)[3], 255) << "the roof's top " << up << " over the roof line";
        EXPECT_EQ(tile.at(tile.w / 2, tile.h / 2 + tile.h / 5)[3], 255) << "the rim under the roof line";
        int unlike = 0;
        for (int y = 0; y < tile.h; ++y)
            for (int c = 0; c < 4; ++c) unlike += std::abs(tile.at(0, y)[c] - tile.at(tile.w - 1, y)[c]) > 40;
        EXPECT_LE(unlike, 2) << "its left and right sides differ";
    }
    const struct {
        const char* name;
        int rise; // points; the hd set draws a point as a pixel
    } ramps[] = {{"city_ground_2x1_brick.png", 80}, {"city_ground_3x2_metal.png", 160}};
    for (const auto& r : ramps) {
        SCOPED_TRACE(r.name);
        const SheetFrame ramp = sheetFrame("level_assets_city", r.name);
        ASSERT_TRUE(ramp.ok);
        // the slope runs from 80 points above the bottom at the left to 80
        // plus the rise at the right: sky above it, the rim just under it
        EXPECT_EQ(ramp.at(2, 2)[3], 0);
        EXPECT_EQ(ramp.at(4, ramp.h - 80 + 6)[3], 255);
        EXPECT_EQ(ramp.at(ramp.w - 4, ramp.h - 80 - r.rise + 6)[3], 255);
        EXPECT_EQ(ramp.at(ramp.w - 4, ramp.h - 80 - r.rise - 12)[3], 0);
        EXPECT_EQ(ramp.at(ramp.w - 4, ramp.h - 10)[3], 0) << "nothing under the rim: the facade shows there";
    }
    const SheetFrame facade = sheetFrame("level_assets_city", "city_ground_color.png");
    ASSERT_TRUE(facade.ok);
    for (int y = 0; y < facade.h; y += 7)
        for (int x = 0; x < facade.w; x += 7) {
            ASSERT_EQ(facade.at(x, y)[3], 255);
            ASSERT_GE(std::min({facade.at(x, y)[0], facade.at(x, y)[1], facade.at(x, y)[2]}), 200) << x << "," << y;
        }
    const SheetFrame wall = sheetFrame("level_assets_city", "city_building_wall_brick_white.png");
    ASSERT_TRUE(wall.ok);
    int unlike = 0;
    for (int x = 0; x < wall.w; ++x)
        for (int c = 0; c < 4; ++c) unlike += std::abs(wall.at(x, 0)[c] - wall.at(x, wall.h - 1)[c]) > 40;
    EXPECT_LE(unlike, 2) << "the corner's top and bottom rows differ";
}

// A house stands whole in its picture, its ridge under the top edge (a
// wide, low beach house's full pitch ran past it and was cut off flat), and
// a lagoon house ends at the deck it stands on, 16 points under its
// picture's middle: its stilts are pictures of their own, hung under the
// deck, where the house's walls reached down into the water.
TEST_F(GeneratedTreeTest, HousesStandWholeAndStiltHousesEndAtTheirDeck) {
    const struct {
        const char* group;
        const char* frame;
        bool onStilts;
    } houses[] = {
        {"level_assets_beach", "beach_game_house_1.png", false},
        {"level_assets_beach", "beach_game_house_3.png", false},
        {"level_assets_beach", "beach_game_house_5.png", false},
        {"level_assets_lagoon", "lagoon_game_house_1.png", true},
        {"level_assets_lagoon", "lagoon_game_house_2.png", true},
        {"level_assets_lagoon", "lagoon_game_house_3.png", true},
    };
    for (const auto& h : houses) {
        SCOPED_TRACE(h.frame);
        const SheetFrame house = sheetFrame(h.group, h.frame);
        ASSERT_TRUE(house.ok);
        int top = 0;
        for (int x = 0; x < house.w; ++x) top += house.at(x, 0)[3] != 0;
        EXPECT_EQ(top, 0) << "the roof runs past the picture's top";
        if (!h.onStilts) continue;
        // the deck: 12 points from 16 under the middle
        const int deck = house.h / 2 + 16;
        EXPECT_EQ(house.at(house.w / 2, deck + 6)[3], 255) << "no deck under the door";
        int below = 0;
        for (int y = deck + 16; y < house.h; ++y)
            for (int x = 0; x < house.w; ++x) below += house.at(x, y)[3] != 0;
        EXPECT_EQ(below, 0) << "the house reaches down under its deck";
    }
    // The stilts run from under the deck to their picture's foot.
    for (const char* frame : {"lagoon_game_house_pillars_200_back.png", "lagoon_game_house_pillars_300_back.png"}) {
        SCOPED_TRACE(frame);
        const SheetFrame posts = sheetFrame("level_assets_lagoon", frame);
        ASSERT_TRUE(posts.ok);
        int feet = 0;
        for (int x = 0; x < posts.w; ++x) feet += posts.at(x, posts.h - 1)[3] == 255;
        EXPECT_GE(feet, 3 * 8) << "three posts or more reach the foot";
        EXPECT_LT(feet, posts.w / 3) << "posts, not a wall";
    }
}

// A snow house stands on the ground and is not sunk into it: the game
// stands its picture's foot a twentieth of its height under the picture's
// bottom over the ground line (see the house's drawing), and there
// - in every row from 13 to 18 points over the ground (over the drift
//   against the foot) four in five pixels across the walls (from 14 % to
//   86 % of the picture's width, the middle fifth with the door's steps
//   left out) are the plinth's stone: grey (no channel more than 14 from
//   another), neither the snow's white (brightness under 200) nor dark
//   (over 90);
// - no window pane (a lit one's yellow, an unlit one's blue) lies within
//   24 points over the ground, in any column.
// The walls ran straight down into the drift, their lowest windows 13
// points over the ground, and read as a house half sunk at the snow line.
TEST_F(GeneratedTreeTest, SnowHousesStandOnAPlinthWithTheirLowestWindowsClearOfTheGround) {
    const struct {
        const char* frame;
        double pointsWide;
    } houses[] = {{"snow_game_house_1.png", 320},
                  {"snow_game_house_2.png", 540},
                  {"snow_game_house_3.png", 480},
                  {"snow_game_house_4.png", 590}};
    for (const auto& h : houses) {
        SCOPED_TRACE(h.frame);
        const SheetFrame house = sheetFrame("level_assets_snow", h.frame);
        ASSERT_TRUE(house.ok);
        const double scale = house.w / h.pointsWide;
        const double ground = house.h * 0.95;
        const auto row = [&](double points) { return static_cast<int>(std::lround(ground - points * scale)); };
        for (double over = 13; over <= 18; over += 1) {
            int pixels = 0, stone = 0;
            for (int x = static_cast<int>(house.w * 0.14); x < static_cast<int>(house.w * 0.86); ++x) {
                if (x > house.w * 0.4 && x < house.w * 0.6) continue;
                const unsigned char* p = house.at(x, row(over));
                const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
                const double bright = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
                ++pixels;
                stone += p[3] == 255 && hi - lo <= 14 && bright < 200 && bright > 90;
            }
            EXPECT_GE(stone * 5, pixels * 4)
                << "only " << stone << " of " << pixels << " pixels " << over << " points over the ground are stone";
        }
        int lowestPane = -1;
        for (int y = row(24); y < house.h; ++y)
            for (int x = 0; x < house.w; ++x) {
                const unsigned char* p = house.at(x, y);
                const bool lit = p[0] > 230 && p[1] > 200 && p[2] < 170;
                const bool unlit = p[2] > p[0] + 50 && p[2] > 150;
                if (p[3] == 255 && (lit || unlit)) lowestPane = std::max(lowestPane, y);
            }
        EXPECT_EQ(lowestPane, -1) << "a window pane reaches down to " << (ground - lowestPane) / scale
                                  << " points over the ground";
    }
}

// A sky is a gradient between two flat colours stretched above and below
// it: the colour above is the gradient's top row, the one below its bottom
// row, so no straight line crosses the sky where they meet.
TEST_F(GeneratedTreeTest, SkyColoursJoinTheirGradient) {
    const struct {
        const char* group;
        const char* gradient;
        const char* above;
        const char* below;
    } skies[] = {
        {"bg_assets_snow", "snow_sky_gradient.png", "snow_sky_color_top.png", "snow_sky_color_bottom.png"},
        // the beach's sea lies below its sky: a flat colour above only
        {"bg_assets_beach", "beach_sky_gradient.png", "beach_sky_color.png", nullptr},
    };
    for (const auto& sky : skies) {
        SCOPED_TRACE(sky.gradient);
        const SheetFrame g = sheetFrame(sky.group, sky.gradient), a = sheetFrame(sky.group, sky.above);
        ASSERT_TRUE(g.ok && a.ok);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(g.at(g.w / 2, 2)[c], a.at(a.w / 2, a.h / 2)[c], 6) << "channel " << c << " above";
        if (!sky.below) continue;
        const SheetFrame b = sheetFrame(sky.group, sky.below);
        ASSERT_TRUE(b.ok);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(g.at(g.w / 2, g.h - 3)[c], b.at(b.w / 2, b.h / 2)[c], 6) << "channel " << c << " below";
    }
}

// The snow's far mountains stand in the haze the level hangs under them:
// across the picture's width their foot is the haze's top colour, so the
// mountains do not end along a straight line across the sky, while higher
// up they keep their own, darker colour.
TEST_F(GeneratedTreeTest, TheSnowMountainsFootFadesIntoTheHazeUnderThem) {
    const SheetFrame m = sheetFrame("bg_assets_snow", "snow_mountains_pattern.png");
    const SheetFrame haze = sheetFrame("bg_assets_snow", "snow_mountain_gradient.png");
    ASSERT_TRUE(m.ok && haze.ok);
    const unsigned char* top = haze.at(haze.w / 2, 1);
    int differentHigher = 0;
    for (int i = 1; i < 8; ++i) {
        const int x = m.w * i / 8;
        SCOPED_TRACE(x);
        const unsigned char* foot = m.at(x, m.h - 1);
        EXPECT_EQ(foot[3], 255);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(foot[c], top[c], 6) << "channel " << c << " at the foot";
        const unsigned char* higher = m.at(x, m.h - 1 - m.h * 30 / 260);
        int d = 0;
        for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(higher[c] - top[c]));
        differentHigher += d > 8;
    }
    EXPECT_GE(differentHigher, 6) << "the mountains keep their own colour above the foot";
}

// The kiosk's keeper is one man whether he waits or cheers: the hair over
// his head is the same colour in both frames (only his face changes).
TEST_F(GeneratedTreeTest, TheKioskKeeperKeepsHisHairWhenHeCheers) {
    // The commonest colour, to a step of 16, of the few rows under the top of
    // his head, across the middle third of the frame.
    const auto hairOf = [](const SheetFrame& f) {
        int top = -1;
        for (int y = 0; y < f.h && top < 0; ++y)
            if (f.at(f.w / 2, y)[3] == 255) top = y;
        std::map<int, int> counts;
        for (int y = std::max(0, top) + 2; y < std::min(f.h, top + 7); ++y)
            for (int x = f.w / 3; x < 2 * f.w / 3; ++x) {
                const unsigned char* c = f.at(x, y);
                if (c[3] == 255) ++counts[(c[0] / 16) << 8 | (c[1] / 16) << 4 | c[2] / 16];
            }
        if (top < 0 || counts.empty()) return -1;
        return std::max_element(counts.begin(), counts.end(),
                                [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    };
    const SheetFrame waiting = sheetFrame("kiosk_assets", "merrit_kiosk_normal.png");
    const SheetFrame cheering = sheetFrame("kiosk_assets", "merrit_kiosk_happy.png");
    ASSERT_TRUE(waiting.ok && cheering.ok);
    const int hair = hairOf(waiting);
    ASSERT_NE(hair, -1) << "no head at the top of the waiting keeper";
    EXPECT_EQ(hairOf(cheering), hair) << "his hair changes colour when he cheers";
}

// The cage ship is put together from its parts: only its base carries the
// hull, so its door, driver, motor and winch never show a small ship.
TEST_F(GeneratedTreeTest, ShipPartsDoNotShowTheWholeShip) {
    auto hullPixels = [](const SheetFrame& f) {
        int n = 0;
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x) {
                const unsigned char* px = f.at(x, y);
                n += px[3] == 255 && std::abs(px[0] - 0xe8) < 6 && std::abs(px[1] - 0x6a) < 6 &&
                     std::abs(px[2] - 0x3a) < 6;
            }
        return n;
    };
    const SheetFrame base = sheetFrame("game_assets", "ship_base.png");
    ASSERT_TRUE(base.ok);
    EXPECT_GT(hullPixels(base), 100) << "the base carries the hull";
    for (const char* part : {"ship_door.png", "ship_driver.png", "ship_motor.png", "ship_rope_motor.png",
                             "ship_cage_back.png", "ship_hook.png"}) {
        SCOPED_TRACE(part);
        const SheetFrame f = sheetFrame("game_assets", part);
        ASSERT_TRUE(f.ok);
        EXPECT_EQ(hullPixels(f), 0);
    }
}

// The pilot's pod at the base's bottom-left corner (where the game sets the
// driver behind it) hangs from the hull: from the pod's middle, over solid
// pixels only, the hull's colour is reached, for each hull look. It sat a
// gap below the hull's curve, a box floating beside the stern.
TEST_F(GeneratedTreeTest, ThePilotsPodHangsFromTheHull) {
    for (const char* frame : {"ship_base.png", "ship_base_2.png", "ship_base_3.png"}) {
        SCOPED_TRACE(frame);
        const SheetFrame f = sheetFrame("game_assets", frame);
        ASSERT_TRUE(f.ok);
        // The hull's paint, between two of its portholes.
        const unsigned char* hull = f.at(f.w * 4 / 10, f.h * 80 / 100);
        ASSERT_EQ(hull[3], 255) << "no hull in the middle of the bottom";
        auto isHull = [&](const unsigned char* px) {
            return px[3] == 255 && std::abs(px[0] - hull[0]) < 8 && std::abs(px[1] - hull[1]) < 8 &&
                   std::abs(px[2] - hull[2]) < 8;
        };
        // The pod: the frame's bottom-left corner, 40 by 20 pixels (the
        // driver's width, under his head).
        const int startX = f.w * 7 / 100, startY = f.h * 95 / 100;
        ASSERT_EQ(f.at(startX, startY)[3], 255) << "no pod at the bottom-left corner";
        std::vector<char> seen(static_cast<size_t>(f.w) * f.h, 0);
        std::vector<std::pair<int, int>> open{{startX, startY}};
        bool reached = false;
        while (!open.empty() && !reached) {
            const auto [x, y] = open.back();
            open.pop_back();
            if (x < 0 || y < 0 || x >= f.w || y >= f.h || seen[static_cast<size_t>(y) * f.w + x]) continue;
            seen[static_cast<size_t>(y) * f.w + x] = 1;
            const unsigned char* px = f.at(x, y);
            if (px[3] < 250) continue;
            reached = isHull(px) && x > f.w / 10;
            for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) open.push_back({x + dx, y + dy});
        }
        EXPECT_TRUE(reached) << "the pod is not joined to the hull";
    }
}

// A mud pool sunk into the ground and the foam where water meets a shore
// are shapes, not boxes: their frames' corners stay clear, and a pool's
// murky water is opaque below the ground's surface (a quarter down; in the
// snow, which digs only round its dens, over its first den, a fifth in).
TEST_F(GeneratedTreeTest, PoolsAndShoreFoamAreShapesNotBoxes) {
    const struct {
        const char* group;
        const char* frame;
        bool opaqueMiddle;
        double across = 0.5;
    } shapes[] = {
        {"level_assets_swamp", "swamp_game_swamp_1.png", true},
        {"level_assets_beach", "beach_game_swamp_2.png", true},
        {"level_assets_lagoon", "lagoon_game_swamp_1.png", true},
        {"level_assets_snow", "snow_game_swamp_4.png", true, 0.2},
        {"level_assets_lagoon", "lagoon_water_border.png", false},
    };
    for (const auto& s : shapes) {
        SCOPED_TRACE(s.frame);
        const SheetFrame f = sheetFrame(s.group, s.frame);
        ASSERT_TRUE(f.ok);
        for (int y : {0, f.h - 1})
            for (int x : {0, f.w - 1}) EXPECT_EQ(f.at(x, y)[3], 0) << "corner " << x << "," << y;
        EXPECT_EQ(f.at(f.w / 2, 1)[3], 0) << "clear above the ground's surface";
        if (s.opaqueMiddle) {
            EXPECT_EQ(f.at(static_cast<int>(f.w * s.across), f.h / 2)[3], 255) << "the water in the middle";
        }
    }
}

// The kiosk's row of palms stands in front of the far mountains: its sky
// between the crowns is clear (most of its top row), not a flat colour that
// would cut the mountains off along a straight line.
TEST_F(GeneratedTreeTest, TheKioskTreesLeaveTheSkyClear) {
    const SheetFrame trees = sheetFrame("kiosk_assets", "kiosk_trees.png");
    ASSERT_TRUE(trees.ok);
    int clear = 0;
    for (int x = 0; x < trees.w; ++x) clear += trees.at(x, 1)[3] == 0;
    EXPECT_GT(clear * 2, trees.w);
    // its hill is opaque where the scene draws it without blending: the
    // rows from 18 to 74 points above its bottom
    for (int y = trees.h - 74; y < trees.h - 18; y += 5)
        for (int x = 2; x < trees.w - 2; x += 9) ASSERT_EQ(trees.at(x, y)[3], 255) << x << "," << y;
}

// The far ranges a level lays in rows in front of its sky (the snow's
// mountains, the lagoon's three horizon rows) are hills on a clear sky: a
// flat sky of their own ended in a straight line across the sky's gradient
// and across the row behind. Where the level draws them without blending,
// from their foot up to a little over half their height (points given here
// from the picture's foot), they are opaque.
TEST_F(GeneratedTreeTest, FarRangesAreHillsOnAClearSkyAndOpaqueWhereDrawnUnblended) {
    const struct {
        const char* group;
        const char* frame;
        int from, to; // points above the foot drawn without blending
    } ranges[] = {
        {"bg_assets_snow", "snow_mountains_pattern.png", 22, 132},
        {"bg_assets_lagoon", "lagoon_horizon_pattern_1.png", 11, 59},
        {"bg_assets_lagoon", "lagoon_horizon_pattern_2.png", 9, 48},
        {"bg_assets_lagoon", "lagoon_horizon_pattern_3.png", 10, 53},
    };
    for (const auto& range : ranges) {
        SCOPED_TRACE(range.frame);
        const SheetFrame f = sheetFrame(range.group, range.frame);
        ASSERT_TRUE(f.ok);
        int clear = 0;
        for (int x = 0; x < f.w; ++x) clear += f.at(x, 1)[3] == 0;
        EXPECT_GT(clear * 10, f.w * 9) << "the sky over the hills is clear";
        for (int y = f.h - range.to; y < f.h - range.from; y += 3)
            for (int x = 2; x < f.w - 2; x += 7) ASSERT_EQ(f.at(x, y)[3], 255) << x << "," << y;
    }
}

// The loading scene writes its tip in black on the tips card, 400 by 200
// points round (553, 370) of the screen, over a card 640 by 520 whose
// bottom middle stands at (528, 5) on a 1136-point screen: the card is
// light where the words go, so they read.
TEST_F(GeneratedTreeTest, TheTipsCardIsLightWhereTheTipIsWritten) {
    const PngInfo card = readPng(resourceRoot() + "/resources-hd/tips.png");
    ASSERT_TRUE(card.ok);
    ASSERT_EQ(card.width, 640);
    ASSERT_EQ(card.height, 520);
    int samples = 0, light = 0;
    // the words' box in the card's pixels, rows from the top
    for (int y = 520 - (370 + 100 - 5); y < 520 - (370 - 100 - 5); y += 10)
        for (int x = 553 - 200 - (528 - 320); x < 553 + 200 - (528 - 320); x += 10) {
            const unsigned char* px = &card.rgba[(static_cast<size_t>(y) * card.width + x) * 4];
            ++samples;
            light += px[3] == 255 && 0.3 * px[0] + 0.59 * px[1] + 0.11 * px[2] > 200;
        }
    EXPECT_GT(light * 10, samples * 8) << light << " of " << samples << " light";
}

// A bar shows its share: its track is an empty trough (the game lays the fill
// over it at the fill's width, so a track drawn with a fill of its own looked
// full at 0), a fill's middle piece is fill in every column, and a whole fill
// is fill from end to end. The pointers and the dots are what they are: the
// tutorial's arrow, tapping hand and ring, its even black bars, a hit point's
// light heart; the level-up's droids and the activities' coins and resources
// are pictures of those things.
TEST_F(GeneratedTreeTest, BarsShowTheirSharePointersAndDotsAreDrawnAsWhatTheyAre) {
    const auto drawn = artRecord();
    std::map<std::string, std::string> recipeOf;
    for (const auto& d : drawn) recipeOf[d.name] = d.recipe;
    const std::pair<const char*, const char*> subjects[] = {
        {"tutorial_black_bars.png", "backdrop"},  {"tutorial_ui_arrow.png", "pointer"},
        {"tutorial_ui_finger.png", "hand"},       {"tutorial_ui_finger_ring.png", "ring"},
        {"health_bar_dot.png", "heart"},          {"levelup_icon_free_catching.png", "droid"},
        {"currency_shop_coins_1.png", "coin"},    {"activity_icon_resource.png", "gift"},
        {"mission_progress_bg_slice.png", "bar"}, {"shop_item_shadow.png", "shadow"},
        {"button_droid_progress_bg.png", "bar"},
    };
    for (const auto& [name, recipe] : subjects) EXPECT_EQ(recipeOf[name], recipe) << name;

    auto green = [](const unsigned char* p) { return p[3] > 40 && p[1] > p[0] + 40 && p[1] > p[2] + 40; };
    struct Piece {
        const char* group;
        const char* name;
    };
    // Tracks: not a green pixel.
    for (const Piece& track : {Piece{"general_hud_assets", "mission_progress_bg_slice.png"},
                               Piece{"general_hud_assets", "mission_progress_bg_border.png"},
                               Piece{"general_hud_assets", "button_droid_progress_bg.png"},
                               Piece{"general_hud_assets", "gameplay_progressbar_bg_slice.png"},
                               Piece{"popup_assets", "stats_progressbar_bg_slice.png"}}) {
        SCOPED_TRACE(track.name);
        const SheetFrame f = sheetFrame(track.group, track.name);
        ASSERT_TRUE(f.ok);
        int filled = 0;
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x) filled += green(f.at(x, y)) ? 1 : 0;
        EXPECT_EQ(filled, 0) << "a track carries a fill of its own";
        if (std::string(track.name).find("_bg_") != std::string::npos) {
            EXPECT_EQ(f.at(f.w - 1, f.h / 2)[3], 255) << "a piece's middle row reaches its joining edge";
        }
    }
    // Fills: the middle piece is the same in every column and green in its
    // middle row; a whole fill is green from near one end to near the other.
    const SheetFrame slice = sheetFrame("general_hud_assets", "mission_progress_normal_slice.png");
    ASSERT_TRUE(slice.ok);
    for (int y = 0; y < slice.h; ++y)
        for (int x = 1; x < slice.w; ++x)
            for (int k = 0; k < 4; ++k) ASSERT_EQ(slice.at(x, y)[k], slice.at(0, y)[k]) << x << "," << y;
    EXPECT_TRUE(green(slice.at(0, slice.h / 2)));
    const SheetFrame full = sheetFrame("general_hud_assets", "button_droid_progress_full.png");
    ASSERT_TRUE(full.ok);
    for (int x = full.w / 10; x < full.w - full.w / 10; ++x) ASSERT_TRUE(green(full.at(x, full.h / 2))) << x;

    // The hit point's heart: a light, opaque middle the game tints, clear
    // corners, and 16 points across.
    const SheetFrame dot = sheetFrame("hud_assets", "health_bar_dot.png");
    ASSERT_TRUE(dot.ok);
    EXPECT_GE(dot.w, 16);
    EXPECT_EQ(dot.at(0, 0)[3], 0);
    const unsigned char* middle = dot.at(dot.w / 2, dot.h / 2 + dot.h / 6);
    EXPECT_EQ(middle[3], 255);
    for (int k = 0; k < 3; ++k) EXPECT_GT(middle[k], 190) << "channel " << k;

    // The black bars and the dim: one opaque colour from edge to edge.
    const SheetFrame bars = sheetFrame("general_hud_assets", "tutorial_black_bars.png");
    ASSERT_TRUE(bars.ok);
    for (int y = 0; y < bars.h; ++y)
        for (int x = 0; x < bars.w; ++x)
            for (int k = 0; k < 4; ++k) ASSERT_EQ(bars.at(x, y)[k], bars.at(0, 0)[k]) << x << "," << y;
    EXPECT_EQ(bars.at(0, 0)[3], 255);

    // The arrow's tip at the middle of its right edge, clear corners; the
    // ring clear inside and drawn round it.
    const SheetFrame arrow = sheetFrame("general_hud_assets", "tutorial_ui_arrow.png");
    ASSERT_TRUE(arrow.ok);
    EXPECT_GT(arrow.at(arrow.w - 4, arrow.h / 2)[3], 200) << "the tip";
    EXPECT_EQ(arrow.at(arrow.w - 2, 1)[3], 0);
    EXPECT_EQ(arrow.at(1, arrow.h - 2)[3], 0);
    EXPECT_GT(arrow.at(arrow.w / 4, arrow.h / 2)[3], 200) << "the shaft";
    const SheetFrame ring = sheetFrame("general_hud_assets", "tutorial_ui_finger_ring.png");
    ASSERT_TRUE(ring.ok);
    EXPECT_EQ(ring.at(ring.w / 2, ring.h / 2)[3], 0) << "clear inside";
    int rim = 0;
    for (int x = 0; x < ring.w / 4; ++x) rim = std::max(rim, static_cast<int>(ring.at(x, ring.h / 2)[3]));
    EXPECT_EQ(rim, 255) << "a ring round the spot";

    // A thing's shadow: dark and see-through in its middle, clear at its ends.
    const SheetFrame shadow = sheetFrame("general_hud_assets", "shop_item_shadow.png");
    ASSERT_TRUE(shadow.ok);
    const unsigned char* core = shadow.at(shadow.w / 2, shadow.h / 2);
    EXPECT_GT(core[3], 60);
    EXPECT_LT(core[3], 200);
    EXPECT_LT(core[0] + core[1] + core[2], 60);
    EXPECT_LT(shadow.at(0, shadow.h / 2)[3], 20);
    EXPECT_EQ(shadow.at(1, 1)[3], 0);
}

} // namespace
} // namespace gx::test
