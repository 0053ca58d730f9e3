// The plain words a frame's "detail" gives its recipe: the parts of the
// laboratory's still and of the arsenal's arms, the hunter's expressions,
// the kiosk's T-piece of pipe, the resource badges' pictograms, the buy
// buttons' colour, a flat sky's colour, the swamp's ground pieces, the
// tall ribbon, what stands on a city roof, the parts of a stilt house, the
// things on the swamp's far bank, its cabins, the world map's corner plants,
// the bait as a zombie's thought,
// a person's or a customer's shirt and hair, a bar's golds, the slot machine's halves and a
// hover car's sides.
// Each word must choose its own picture: a recipe that
// stops reading a word, or reads another spelling of it, draws the frame as
// its plain sibling, and the manifests that name the word lose the part.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ResgenTestSupport.h"

namespace gx::test {
namespace {

using namespace resgen;

class DetailWords : public ::testing::Test {
protected:
    Workspace ws;
    int groups = 0;

    // The pixels of one frame drawn from a subject and a detail. Every
    // frame is named alike (its name seeds its small variations), each in a
    // group of its own; empty when the frame is missing.
    std::vector<unsigned char> draw(const std::string& subject, const std::string& kind, int w, int h,
                                    const std::string& detail) {
        const std::string group = "detail_words_" + std::to_string(groups++);
        const std::string manifest =
            ws.write(group + ".json", R"({"group": ")" + group + R"(", "frames": [{"name": "part.png", "kind": ")" +
                                          kind + R"(", "subject": ")" + subject + R"(", )" +
                                          (detail.empty() ? std::string() : R"("detail": ")" + detail + R"(", )") +
                                          R"("size": [)" + std::to_string(w) + ", " + std::to_string(h) + "]}]}");
        const RunResult r = runResgen({"group", manifest, ws.path("out"), "--sets", "hd"});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        const SheetFrame f = sheetFrameIn(ws.path("out"), group, "part.png");
        std::vector<unsigned char> px;
        if (!f.ok) return px;
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x) px.insert(px.end(), f.at(x, y), f.at(x, y) + 4);
        return px;
    }
};

TEST_F(DetailWords, EachWordDrawsAPictureOfItsOwn) {
    // In each family every detail draws a picture no other detail of the
    // family draws; "" is the subject with no detail.
    const struct Family {
        const char* subject;
        const char* kind;
        int w, h;
        std::vector<std::string> details;
    } families[] = {
        // the laboratory's still: the burner stand and its two upgrades, its
        // shadow, the rods from its lid, the pipes to its right, the bulbs of
        // its column (the bubbling one lit) and the flasks beside it
        {"labpart",
         "plain",
         60,
         40,
         {"", "brass", "twin", "shadow", "rod", "rod header", "pipe", "pipe straight", "pipe floor", "body",
          "body glow", "flask"}},
        // the arsenal's arms and its press: the beam, the nozzle, the nozzle's
        // mouth end on, a nut, a cable, a clamp; the ram's rod and its guides;
        // the fan
        {"plantpart",
         "plain",
         60,
         30,
         {"arm", "arm nozzle", "arm mouth", "arm nut", "arm cable", "arm clamp", "arrow", "arrow guide", "fan"}},
        // the hunter's faces: hurt he winces, knocked out his eyes are
        // crossed out and his mouth hangs open
        {"head",
         "head",
         76,
         44,
         {"player", "player laugh", "player chewing", "player scared", "player hurt", "player dazed",
          "player knocked"}},
        {"head", "head", 76, 44, {"player robot hurt", "player robot knocked"}},
        // the kiosk's pipes: an elbow, a T-piece
        {"pipe", "plain", 60, 60, {"turn", "tee turn"}},
        // the resource badges and buttons by what they open
        {"badge",
         "icon",
         80,
         80,
         {"", "activity", "factory", "laboratory", "water", "smelting", "boss", "share", "shop"}},
        {"pictogram", "icon", 80, 80, {"", "weapons"}},
        // a flat sky colour: its gradient's bottom or top colour
        {"sky", "background", 10, 10, {"sky color", "sky color top"}},
        // the swamp's ground: a tile with stones, its deep solid fill, a
        // tile the game stretches (no stones to stretch)
        {"ground", "ground", 100, 40, {"", "solid", "stretched"}},
        // a ribbon filling its frame, or 40 points high in a taller one
        {"title", "plain", 200, 72, {"", "tall"}},
        // the buy buttons are green, a plain button blue
        {"button", "button", 240, 76, {"", "purchase"}},
        {"button", "button", 240, 76, {"", "topup"}},
        // what stands on a city roof behind its rim: nothing, a skylight, a
        // vent, an aerial, an air-conditioning box
        {"roof", "ground", 240, 100, {"", "skylight", "vent", "antenna", "aircon", "skylight vent aircon"}},
        // a lagoon house on stilts: the cabin, the rail before its door, the
        // posts behind and in front
        {"stilthouse", "plain", 380, 230, {"", "porch", "stilts back", "stilts front"}},
        // the swamp's far bank: reeds, a snag, a boulder, a shrub, a shrub
        // by reeds
        {"hills",
         "plain",
         120,
         90,
         {"reeds with cattails", "dead snag", "mossy boulder", "dark shrub", "shrub by reeds"}},
        // the swamp's cabins: on stilts or on a skirting, one or two windows
        // each side of the door, and the band of a cabin laid over the actors
        {"swampcabin",
         "plain",
         240,
         300,
         {"stilt hut one window each side", "tall hut on plank skirting one window each side",
          "wide stilt hut two windows each side", "high stilt hut two windows each side",
          "tall hut on plank skirting front skirting", "wide stilt hut front band"}},
        // the plants in the world map's lower corners: the left one and the
        // right one, its mirror
        {"bush", "plain", 90, 120, {"snow map corner snowy firs", "snow map corner snowy firs right"}},
        // the bait: a brain, or the brain a hidden zombie thinks of
        {"bait", "icon", 40, 40, {"", "thought"}},
        // a person by the colour of his shirt and his hair, and the hunter
        // in his own jacket and helmet
        {"figure",
         "picture",
         60,
         90,
         {"person blue shirt dark hair", "person red shirt dark hair", "person green shirt dark hair",
          "person yellow shirt dark hair", "person purple shirt dark hair", "person blue shirt fair hair", "hunter"}},
        // a customer at the kiosk by the same words, and the dog
        {"customer",
         "torso",
         60,
         100,
         {"customer red shirt dark hair", "customer blue shirt dark hair", "customer red shirt fair hair", "dog"}},
        // a face laid over a figure: its hair, and laughing
        {"face",
         "head",
         60,
         90,
         {"face of a person with dark hair", "face of a person with fair hair",
          "laughing face of a person with dark hair"}},
        // a bar's fill: green, gold when complete, a deep gold when a
        // mission is done
        {"bar", "plain", 13, 24, {"border", "gold border", "deep gold border"}},
        // the slot machine's two mirrored halves: the cabinet, the sign
        {"slotmachine", "plain", 100, 80, {"cabinet left half", "sign left half"}},
        // a customer's hover car: its far and near sides, each with its
        // paint, two models, and the motor pod under its belly
        {"ship",
         "plain",
         150,
         70,
         {"hover car 1 far side", "hover car 1 far side paint", "hover car 1 near side", "hover car 1 near side paint",
          "hover car 2 far side", "hover car motor pod"}},
    };
    for (const Family& family : families) {
        std::vector<std::vector<unsigned char>> pictures;
        for (const std::string& detail : family.details) {
            pictures.push_back(draw(family.subject, family.kind, family.w, family.h, detail));
            ASSERT_FALSE(pictures.back().empty()) << family.subject << " \"" << detail << "\"";
        }
        for (size_t i = 0; i < pictures.size(); ++i)
            for (size_t j = i + 1; j < pictures.size(); ++j)
                EXPECT_TRUE(pictures[i] != pictures[j]) << family.subject << ": \"" << family.details[i] << "\" and \""
                                                        << family.details[j] << "\" draw one picture";
    }
}

// A pictogram's word is a whole word, not the start of a longer one: the
// black market's button shows the shop's cart as "shop" does, not the tick
// "mark" draws.
TEST_F(DetailWords, APictogramsWordIsAWholeWord) {
    const auto picto = [&](const std::string& detail) { return draw("pictogram", "plain", 80, 80, detail); };
    const auto market = picto("market"), shop = picto("shop"), mark = picto("mark"), check = picto("check");
    ASSERT_FALSE(market.empty() || shop.empty() || mark.empty() || check.empty());
    EXPECT_TRUE(market == shop) << "a market is drawn as a shop";
    EXPECT_TRUE(market != mark) << "a market is not a tick";
    EXPECT_TRUE(mark == check) << "a mark on its own is still a tick";
}

} // namespace
} // namespace gx::test
