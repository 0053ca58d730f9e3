/*
 * Draws the laboratory picture from two tables of sprite data: the parts of a station that is
 * repeated three times, and single fixtures. Building and updating share one path:
 * updatePlantLayout walks both tables, checks whether an entry is due at the level, and has
 * bringIntoBeing add what the root does not hold yet. The names of the root's children are the
 * record of what has been made, so they must be unique and stay the same between calls. Replaced
 * sprites are hidden, not removed, which keeps their names taken.
 */
#include "game/scenes/homeland/LabPlantView.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextContainer.h"

#include <algorithm>
#include <cstring>

namespace {

using Part = Homeland_LaboratoryPlant::StationPart;
using Stage = Homeland_LaboratoryPlant::Stage;

// Row order matters in two ways. It settles which part is drawn in front among equal z, and it
// puts each lid after the one it replaces, so a picture first built at a high level makes
// Image_g_42 and then hides it when Image_g_421 comes up. The three z values belong to stations 1,
// 2 and 3: Image_g_38 stands at z 5, 4 and 32.
const std::vector<Part> kStation = {
    {"Image_g_4", "Laboratory_pot_sd.png", Stage::Always, {-278, -131}, {0, 0, 4}},
    {"Image_g_6", "Laboratory_pot.png", Stage::Always, {-273, -121}, {0, 0, 5}},
    {"Image_g_11", "Laboratory_pot_body_d.png", Stage::Base, {-283, 9}, {0, 0, 5}},
    {"Image_g_19", "Laboratory_pot_body_c.png", Stage::Base, {-273, -32}, {0, 0, 5}},
    {"Image_g_9", "Laboratory_pot_body_a.png", Stage::Base, {-272, -89}, {0, 0, 5}},
    {"Image_g_15", "Laboratory_pot_body_h.png", Stage::Base, {-276, -54}, {1, 1, 6}},
    {"Image_g_17", "Laboratory_pot_body_f.png", Stage::Base, {-263, -62}, {0, 0, 5}},
    {"Image_g_21", "Laboratory_pot_body_b.png", Stage::Base, {-274, -109}, {0, 0, 6}},
    {"Image_g_23", "Laboratory_pot_body_j.png", Stage::Base, {-273, -33}, {2, 2, 7}},
    {"Image_g_28", "Laboratory_pot_body_g.png", Stage::Base, {-274, -33}, {1, 1, 6}},
    {"Image_g_30", "Laboratory_pot_body_e.png", Stage::Base, {-274, 27}, {1, 1, 6}},
    {"Image_g_32", "Laboratorycap_rod_z.png", Stage::Base, {-179, 204}, {0, 0, 5}},
    {"Image_g_34", "Laboratorycap_rod5cnt.png", Stage::Base, {-184, 193}, {0, 0, 5}, {0.5f, 1}},
    {"Image_g_36", "Laboratorycap_rod6cnt.png", Stage::Base, {-192, 137}, {1, 1, 6}},
    {"Image_g_38", "Laboratorycap_rod2cnt.png", Stage::Base, {-244, 165}, {5, 4, 32}},
    {"Image_g_40", "Laboratorycap_rod1cnt.png", Stage::Base, {-199, 141}, {0, 0, 5}, {11.0f / 12, 5.0f / 24}},
    {"Image_g_42", "Laboratorycaplitecap1.png", Stage::Base, {-246, 94}, {1, 1, 6}},
    {"Image_g_421", "Laboratorycaplitecap2.png", Stage::Tier2, {-246, 93}, {1, 1, 6}},
    {"Image_g_422", "Laboratorycaplitecap3.png", Stage::Tier3, {-246, 93}, {1, 1, 6}},
    {"Image_g_44", "Laboratorycap_rod3cnt.png", Stage::Base, {-242, 163}, {3, 3, 7}, {0.5f, 1}},
    {"Image_g_47", "Laboratorycaplitecap_0.png", Stage::Base, {-245, 66}, {2, 2, 8}},
    {"Image_g_48", "Laboratorycaplitecap_4.png", Stage::Base, {-245, 91}, {0, 0, 5}},
    {"Image_g_50", "Laboratory_pot_body_i.png", Stage::Tier2, {-328, -3}, {2, 2, 7}},
    {"Image_g_51", "Laboratory_pot_body_l.png", Stage::Tier2, {-216, -63}, {3, 3, 9}},
    {"Image_g_52", "Laboratory_potRpipe_o.png", Stage::Tier2, {-215, -10}, {3, 3, 8}},
    {"Image_g_53", "Laboratory_potRpipe_n1.png", Stage::Tier2, {-191, -68}, {4, 4, 9}},
    {"Image_g_54", "Laboratory_potRpipe_m.png", Stage::Tier2, {-180, -127}, {0, 0, 5}},
    {"Image_g_55", "Laboratory_pot up1.png", Stage::Tier2, {-274, -134}, {0, 0, 5}},
    {"Image_g_56", "Laboratory_pot up2.png", Stage::Tier3, {-273, -132}, {0, 0, 6}},
    {"Image_g_60", "Laboratory_pot_p.png", Stage::Tier3, {-347, -84}, {2, 2, 7}},
    {"Image_g_61", "Laboratory_potRpipe_n2.png", Stage::Tier3, {-185, -63}, {5, 5, 10}},
    {"Image_g_62", "Laboratorycap_rod_top1.png", Stage::Tier3, {-179, 203}, {2, 1, 6}},
    {"Image_g_66", "Laboratorycap_rod4cnt.png", Stage::Tier2, {-246, 146}, {4, 4, 8}},
};

using Other = Homeland_LaboratoryPlant::Fixture;
// Kept apart from kOthers because it must be added before the stations: it shares z 0 with parts
// such as Image_g_4, and the later of two equals is drawn in front.
const Other kBackPanel = {"Image_88", "Laboratoryblac.png", 1, {-154, 80}, 0};
// The values after z are scaleX, anchor and rotation; those left out take the defaults of Fixture.
// A scaleX of -1 mirrors the frame, so one pipe piece serves both directions.
const std::vector<Other> kOthers = {
    {"Image_124", "Laboratory_testtube.png", 4, {-117, -69}, 0},
    {"Image_167", "Laboratorycap_pipe_y.png", 7, {390, 130}, 0},
    {"Image_177", "Laboratorycap_pipe_x.png", 7, {358, 130}, 0},
    {"Image_180", "Laboratorycap_pipe_v.png", 7, {311, 130}, 1},
    {"Image_183", "Laboratorycap_pipe_w.png", 7, {287, 109}, 0, -1, {0.5f, 0.5f}, 0.0148702f},
    {"Image_183_0", "Laboratorycap_pipe_w.png", 7, {263, 109}, 0},
    {"Image_183_1", "Laboratorycap_pipe_w.png", 7, {237, 109}, 0, -1},
    {"Image_202", "Laboratorycap_pipe_w.png", 7, {190, 109}, 0, -1},
    {"Image_183_1_2", "Laboratorycap_pipe_w.png", 7, {166, 109}, 0},
    {"Image_167_0", "Laboratorycap_pipe_y.png", 7, {141, -86}, 0, 1, {0.5f, 0.5f}, 90},
    {"Image_180_0", "Laboratorycap_pipe_u.png", 7, {255, 125}, 1, -1},
    {"Image_180_1", "Laboratorycap_pipe_u.png", 7, {146, 124}, 2},
    {"Image_177_0", "Laboratorycap_pipe_x.png", 7, {143, -86}, 0, 2.3f, {47.0f / 48, 9.0f / 16}, 90},
    {"Image_216", "Laboratorycap_pipewater_q.png", 7, {140, 25}, 0},
    {"Image_220", "Laboratorycap_pipewater_r.png", 7, {139, 28}, 0},
    {"Image_218", "Laboratorycap_pipewater_t.png", 7, {135, 25}, 1},
    {"Image_200", "Laboratorycap_pipe_w.png", 7, {212, 108}, 0},
    {"Image_2011", "Laboratorycap_pipe_x.png", 7, {141, 77}, 2, 0.6f, {47.0f / 48, 9.0f / 16}, 90},
};

bool named(const Part& part, const char* name) {
    // The names are char pointers, so == would compare addresses instead of text.
    return std::strcmp(part.name, name) == 0;
}

} // namespace

Homeland_LaboratoryPlant* Homeland_LaboratoryPlant::getInstance() {
    // Made at the first call and kept from then on. The constructor is private, so callers share
    // this one view and its root.
    static Homeland_LaboratoryPlant* s_instance = new Homeland_LaboratoryPlant();
    return s_instance;
}

Homeland_LaboratoryPlant::Homeland_LaboratoryPlant()
    : PlantView(Traits{2, "popup_title_laboratory_factory.png", {-350, 190}, {-250, 186}, true, 0}) {}

// A station starts at the level of its own number and gains a tier three and six levels later. At
// level 5 the base parts show at all three stations, the second tier shows at stations 1 and 2
// (they need 4 and 5) but not at 3 (it needs 6), and no third tier shows, as the first of them
// needs 7.
bool Homeland_LaboratoryPlant::stageShown(int stage, int station, int level) {
    const int l = std::min(level, 9);
    switch (stage) {
    case Always:
        return l >= 1;
    case Base:
        return l >= station;
    case Tier2:
        return l >= station + 3;
    default:
        return l >= station + 6;
    }
}

std::string Homeland_LaboratoryPlant::stationName(const char* name, int station) {
    return std::string(name) + (station == 2 ? "_0" : station == 3 ? "_1" : "");
}

std::vector<Homeland_LaboratoryPlant::StationPart> Homeland_LaboratoryPlant::stationOrder(int station) {
    if (station != 3) return kStation;
    // The third station makes two groups in another order, which shows among
    // parts of equal z: its rod cap first among the second tier's parts, and
    // its third tier's parts as pot, pipe, raised pot, rod top.
    std::vector<Part> order;
    // A name passed here must be in kStation, because the found iterator is dereferenced directly.
    // Renaming a row means renaming it in this function too.
    auto find = [](const char* name) {
        return *std::find_if(kStation.begin(), kStation.end(), [name](const Part& p) { return named(p, name); });
    };
    for (const Part& part : kStation) {
        // These five are skipped here because they are pushed at their new places below. A name
        // skipped but not pushed would be lacking at station 3.
        if (named(part, "Image_g_66") || named(part, "Image_g_56") || named(part, "Image_g_60") ||
            named(part, "Image_g_61") || named(part, "Image_g_62"))
            continue;
        if (named(part, "Image_g_50")) order.push_back(find("Image_g_66"));
        order.push_back(part);
        if (named(part, "Image_g_55"))
            for (const char* name : {"Image_g_60", "Image_g_61", "Image_g_56", "Image_g_62"})
                order.push_back(find(name));
    }
    return order;
}

const std::vector<Homeland_LaboratoryPlant::Fixture>& Homeland_LaboratoryPlant::otherSprites() {
    return kOthers;
}

void Homeland_LaboratoryPlant::buildPicture(int level) {
    updatePlantLayout(level);
}

gx::Node* Homeland_LaboratoryPlant::bringIntoBeing(const std::string& name, const std::string& frame,
                                                   const gx::Vec2& position, int z) {
    // A name already present means an earlier call made the sprite. Null then tells the caller to
    // leave it alone, so its settings are not applied again and its actions are not started twice.
    if (_root->getChildByName(name)) return nullptr;
    auto sprite = QMUtils::createSpriteAtPosition(frame, position);
    if (!sprite) return nullptr;
    _root->addChild(sprite.get(), z);
    sprite->setName(name);
    return sprite.get();
}

void Homeland_LaboratoryPlant::hide(const std::string& name) {
    if (gx::Node* node = _root->getChildByName(name)) node->setVisible(false);
}

void Homeland_LaboratoryPlant::startBubbling(gx::Node* liquid, int z) {
    auto bob = [] {
        return gx::RepeatForever::create(
            gx::Sequence::createWithTwoActions(gx::EaseSineInOut::create(gx::MoveBy::create(0.9f, gx::Vec2(0, 10))),
                                               gx::EaseSineInOut::create(gx::MoveBy::create(0.9f, gx::Vec2(0, -10)))));
    };
    // The lambda builds a new action per call, so liquid and bubbles each have their own. Both
    // start here with the same timing, 10 up and 10 down in 1.8 seconds, and so move together
    // without drifting.
    liquid->runAction(bob());
    auto bubbles = qm_node_allocator<gx::ParticleSystem>::hold(gx::ParticleSystemQuad::create("labparticle.plist"));
    // Without the particle file the liquid still bobs; just the bubbles are left out.
    if (!bubbles) {
        gx::logAt(gx::LogLevel::Warning, "laboratory: the bubbles \"labparticle.plist\" could not be made");
        return;
    }
    bubbles->setPosition(liquid->getPosition());
    _root->addChild(bubbles.get(), z);
    bubbles->setPositionType(gx::ParticleSystem::PositionType::GROUPED);
    bubbles->runAction(bob());
}

void Homeland_LaboratoryPlant::updatePlantLayout(int level) {
    // The label comes before the level test, so it is updated even when no picture is drawn.
    showLevel(level);
    if (level < 1 || !_root) return;
    bringIntoBeing(kBackPanel.name, kBackPanel.frame, kBackPanel.position, kBackPanel.z);
    for (int station = 1; station <= 3; ++station) {
        const gx::Vec2 shift(kStationStep * static_cast<float>(station - 1), 0);
        for (const Part& part : stationOrder(station)) {
            if (!stageShown(part.stage, station, level)) continue;
            const std::string name = stationName(part.name, station);
            // A new lid replaces the one before it.
            if (named(part, "Image_g_421")) hide(stationName("Image_g_42", station));
            // The hiding runs before the new lid is made and again on later updates, where it
            // changes nothing. At level 7 station 1 makes all three lids in one pass and ends with
            // only Image_g_422 visible.
            if (named(part, "Image_g_422")) hide(stationName("Image_g_421", station));
            // Positions are those of station 1 plus the shift: Image_g_15 at x -276 lands at -276
            // + 540 = 264 for station 3.
            if (gx::Node* made = bringIntoBeing(name, part.frame, part.position + shift, part.z[station - 1])) {
                made->setAnchorPoint(part.anchor);
                if (named(part, "Image_g_15")) startBubbling(made, station == 3 ? 9 : 4);
            }
            // This follows the making, so a first build at the third tier creates the pipe and
            // hides it at once. Hidden before it existed, it would stay visible beside its
            // successor Image_g_61.
            if (named(part, "Image_g_53") && stageShown(Tier3, station, level)) hide(name);
        }
    }
    for (const Other& sprite : kOthers) {
        if (level < sprite.fromLevel) continue;
        if (gx::Node* made = bringIntoBeing(sprite.name, sprite.frame, sprite.position, sprite.z)) {
            made->setScaleX(sprite.scaleX);
            made->setAnchorPoint(sprite.anchor);
            made->setRotation(sprite.rotation);
        }
    }
}
