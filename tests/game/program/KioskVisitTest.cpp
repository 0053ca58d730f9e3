// What a visit to the kiosk brings a returning player: the offer that greets
// them (the account bind until the account is bound, then one store offer a
// run), the lessons a half-finished tutorial resumes with, the word that a
// fed machine has started, the rating prompt at every eleventh level, and the
// machines pointing at what the open missions ask for.

#include "KioskPlayer.h"

#include "engine/base/Log.h"
#include "support/LogCapture.h"
#include "engine/math/AffineTransform.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/Label.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/QMNSUD.h"
#include "game/scenes/homeland/HomeLand.h"
#include "game/services/online/LevelProgressionInfo.h"
#include "game/data/missions/MissionData.h"
#include "game/scenes/kiosk/MachineBuildButton.h"
#include "game/catalogues/kiosk/MachineInfo.h"
#include "game/scenes/kiosk/ZombieMachine.h"
#include "game/core/shell/QMUtils.h"
#include "game/scenes/popups/ZombieListDialog.h"
#include "game/scenes/shop/ShopScreen.h"
#include "game/scenes/popups/ZombieListCards.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/popups/PopupLevelup.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"

#include <functional>
#include <string>

namespace gx::test {
namespace {

bool kv(const char* key) {
    return QMNSUD::getBoolWithDefault(QMNSUD::getInstance(), key, false);
}

class KioskVisit : public KioskPlayer {
protected:
    // To the homeland by its button and back by the homeland's back button:
    // a second visit in the same run. The kiosk the player is back in.
    KioskScene* toHomelandAndBack(KioskScene* kiosk, bool keepEntryOffer) {
        if (PopupController* popup = kiosk->getOpenPopup()) {
            ADD_FAILURE() << "a popup is open: " << typeid(*popup).name();
            return nullptr;
        }
        tapButton(kiosk->buttonWithId(KioskScene::kHomelandButtonId));
        if (!runUntil([this] { return dynamic_cast<HomeLand*>(runningScene()) != nullptr; }, 60)) {
            ADD_FAILURE() << "the homeland button did not lead to the homeland";
            return nullptr;
        }
        runSeconds(1.0);
        auto* home = dynamic_cast<HomeLand*>(runningScene());
        auto back = home->getButtonWithId(3);
        if (!back || !back->graphics) {
            ADD_FAILURE() << "no way back";
            return nullptr;
        }
        tapButton(back.get());
        return waitForKiosk(keepEntryOffer);
    }

    static bool showsFrame(const Sprite* sprite, const std::string& name) {
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        return sprite && frame && sprite->getSpriteFrame() &&
               sprite->getSpriteFrame()->getRect().equals(frame->getRect());
    }
};

TEST_F(KioskVisit, TheBindOfferGreetsEveryVisitUntilBoundThenOneStoreOfferARun) {
    KioskScene* kiosk = enterKioskAtLevel(5, nullptr, true);
    ASSERT_NE(kiosk, nullptr);
    auto* bind = dynamic_cast<ProfilePopupBind*>(kiosk->getOpenPopup());
    ASSERT_NE(bind, nullptr) << "an account that is not bound is offered the bind";
    EXPECT_EQ(bind->getView(), ProfilePopupBind::View::BindPrompt);
    EXPECT_FALSE(KioskScene::offersShownThisRun()) << "asked again next visit";
    ASSERT_TRUE(closeTopPopup(kiosk, PopupController::kCloseButtonId));
    EXPECT_TRUE(kiosk->areButtonsEnabled());

    kiosk = toHomelandAndBack(kiosk, true);
    ASSERT_NE(kiosk, nullptr);
    ASSERT_NE(dynamic_cast<ProfilePopupBind*>(kiosk->getOpenPopup()), nullptr) << "the bind offer again";
    ASSERT_TRUE(closeTopPopup(kiosk, PopupController::kCloseButtonId));

    // Bound, the player is offered a store pack instead: once in the run.
    bindAccount();
    kiosk = toHomelandAndBack(kiosk, true);
    ASSERT_NE(kiosk, nullptr);
    auto* offer = dynamic_cast<PopupNotEnoughResources*>(kiosk->getOpenPopup());
    ASSERT_NE(offer, nullptr) << "a store offer";
    EXPECT_TRUE(offer->getKind() == 6 || offer->getKind() == 7) << offer->getKind() << ": nothing was ever bought";
    EXPECT_TRUE(KioskScene::offersShownThisRun());
    // The panel says what it offers: the offer's name and what it brings,
    // both seen on it (a blank panel with only a buy button says nothing).
    runSeconds(0.5);
    ASSERT_NE(offer->getOfferTitle(), nullptr) << "the offer has no name";
    EXPECT_EQ(offer->getOfferTitle()->getText(), offer->getKind() == 6 ? "月卡" : "首充");
    EXPECT_EQ(whyNotSeen(offer->getOfferTitle()), "");
    ASSERT_NE(offer->getLabel(), nullptr) << "the offer does not say what it brings";
    EXPECT_EQ(offer->getLabel()->getText(),
              offer->getKind() == 6 ? "开通月卡，30天内每天都能领取钻石" : "第一次充值？去商店看看钻石礼包吧");
    EXPECT_EQ(whyNotSeen(offer->getLabel()), "");
    ASSERT_TRUE(closeTopPopup(kiosk, PopupController::kCloseButtonId));
    kiosk = toHomelandAndBack(kiosk, true);
    ASSERT_NE(kiosk, nullptr);
    EXPECT_EQ(kiosk->getOpenPopup(), nullptr) << "no second offer in the run";
}

TEST_F(KioskVisit, EarlyPlayersAndTheirFirstRunGetNoOffer) {
    KioskScene* kiosk = enterKioskAtLevel(3, nullptr, true);
    ASSERT_NE(kiosk, nullptr);
    EXPECT_EQ(kiosk->getOpenPopup(), nullptr);
    EXPECT_TRUE(KioskScene::offersShownThisRun()) << "the run's offers count as handled";
}

// Lessons left half-way resume at the next visit.
TEST_F(KioskVisit, TheSecondaryWeaponLessonResumesAtTheHomelandButton) {
    KioskScene* kiosk = enterKioskAtLevel(6, [] { QMNSUD::setBool(QMNSUD::getInstance(), "LEVEL_6_NO_FINISH", true); });
    ASSERT_NE(kiosk, nullptr);
    for (int row = KioskScene::kFirstMissionRowId; row < KioskScene::kFirstMissionRowId + 3; ++row)
        EXPECT_TRUE(kiosk->buttonWithId(row)->isDisabled()) << row;
    EXPECT_TRUE(kiosk->isHudHiddenForTutorial());
    ButtonData* homeland = kiosk->buttonWithId(KioskScene::kHomelandButtonId);
    ASSERT_NE(homeland, nullptr);
    EXPECT_TRUE(homeland->getGraphics()->isVisible()) << "only the homeland button is left";
    EXPECT_FALSE(kiosk->buttonWithId(KioskScene::kShopButtonId)->getGraphics()->isVisible());
    TutorialLayer* layer = kiosk->getTutorialLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->isVisible());
    ASSERT_NE(layer->getUiArrowHolder(), nullptr);
    EXPECT_EQ(layer->getUiArrowHolder()->getPosition(), homeland->getGraphics()->getPosition())
        << "the arrow points at it";
    for (const char* key : {"kShopSubViewSecondaryWeapon", "kConversationId_netgun_2", "netgun"})
        EXPECT_TRUE(kv(key)) << key;
}

TEST_F(KioskVisit, TheStrengtheningLessonResumesAtTheShopButton) {
    KioskScene* kiosk =
        enterKioskAtLevel(7, [] { QMNSUD::setBool(QMNSUD::getInstance(), "LEVEL_7_TUTORIALS_START_4", true); });
    ASSERT_NE(kiosk, nullptr);
    EXPECT_TRUE(kiosk->isHudHiddenForTutorial());
    EXPECT_TRUE(kiosk->buttonWithId(KioskScene::kShopButtonId)->getGraphics()->isVisible());
    ASSERT_NE(kiosk->getTutorialLayer()->getUiArrowHolder(), nullptr);
    EXPECT_EQ(kiosk->getTutorialLayer()->getUiArrowHolder()->getPosition(),
              kiosk->getShopButton()->getGraphics()->getPosition())
        << "the arrow points at the shop button";
    // The lesson starts again at its strengthening step.
    EXPECT_TRUE(kv("LEVEL_7_TUTORIALS_START_1"));
    EXPECT_TRUE(kv("LEVEL_7_TUTORIALS_START_2"));
    for (const char* key : {"LEVEL_7_TUTORIALS_START_3", "LEVEL_7_TUTORIALS_START_4", "LEVEL_7_TUTORIALS_START_5"})
        EXPECT_FALSE(kv(key)) << key;
}

// A node's own rectangle in world space.
Rect worldRect(const Node* node) {
    const Size size = node->getContentSize();
    return RectApplyAffineTransform(Rect(0, 0, size.width, size.height), node->getNodeToWorldAffineTransform());
}

// A card's rectangle in world space: 206 x 186 points around its position.
Rect cardRect(const ZombieListScrollButton* card) {
    return RectApplyAffineTransform(Rect(-103, -93, 206, 186), card->getNodeToWorldAffineTransform());
}

// The guided first feeding: the cards stand column by column in two rows
// (x 108, 319, 530; y -98 and -289 in the grid), and at every step the arrow
// comes in from the right with its tip on the card to take next, while
// neither end of its bobbing lies on the stats of another card or on any
// card's face.
TEST_F(KioskVisit, TheFirstFeedingsArrowPointsAtEachCardInTurn) {
    KioskScene* kiosk = enterKioskWithOnlyZombies(5, 101, 5);
    ASSERT_NE(kiosk, nullptr);
    ZombieMachine* machine = kiosk->machineWithId(1);
    ASSERT_NE(machine, nullptr);
    showFloorOne();
    ZombieListDialog* dialog = openZombieList(kiosk, machine);
    ASSERT_NE(dialog, nullptr);
    runSeconds(0.5);
    const auto shown = dialog->getShownList();
    ASSERT_EQ(shown.size(), 5u);
    std::vector<ZombieListScrollButton*> cards;
    const std::vector<Vec2> places = {{108, -98}, {108, -289}, {319, -98}, {319, -289}, {530, -98}};
    for (size_t i = 0; i < shown.size(); ++i) {
        cards.push_back(dialog->cardFor(shown[i].get()));
        ASSERT_NE(cards[i], nullptr);
        EXPECT_EQ(cards[i]->getPosition(), places[i]) << "card " << i;
    }

    TutorialLayer* layer = kiosk->getTutorialLayer();
    for (size_t step = 0; step < 3; ++step) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        ASSERT_NE(layer->getUiArrowHolder(), nullptr);
        Sprite* holder = layer->getUiArrowHolder().get();
        Sprite* arrow = layer->getUiArrow().get();
        ASSERT_TRUE(holder->isVisible());
        EXPECT_FLOAT_EQ(holder->getRotation(), 180) << "direction 1: from the right";
        const Vec2 target = holder->getParent()->convertToWorldSpace(holder->getPosition());
        EXPECT_TRUE(cardRect(cards[step]).containsPoint(target)) << "the arrow aims at card " << step;
        // Tip and tail at both ends of the bobbing, in the holder's turned frame.
        const float length = arrow->getContentSize().width * arrow->getScaleX();
        const float width = arrow->getContentSize().height * arrow->getScaleY();
        const float nearest = layer->getUiArrowDistance();
        for (float away : {nearest, nearest + 50}) {
            const AffineTransform toWorld = holder->getNodeToWorldAffineTransform();
            const Vec2 tip = PointApplyAffineTransform(Vec2(-away, 0), toWorld);
            if (away == nearest) {
                EXPECT_TRUE(cardRect(cards[step]).containsPoint(tip)) << "the tip touches its card";
            }
            const Rect body = RectApplyAffineTransform(Rect(-away - length, -width / 2, length, width), toWorld);
            for (size_t each = 0; each < cards.size(); ++each) {
                const Sprite* face = cards[each]->getPicture();
                if (!face || !cards[each]->isVisible()) continue;
                EXPECT_FALSE(body.intersectsRect(worldRect(face)))
                    << "the arrow lies on card " << each << "'s face, " << away << " away";
            }
            for (size_t other = 0; other < cards.size(); ++other) {
                if (other == step || !cards[other]->isVisible()) continue;
                for (const auto& stat : cards[other]->getPropertyLabels()) {
                    if (!stat || !stat->isVisible() || !stat->getLabel()) continue;
                    // The line's box less the 3 points of leading above its glyphs.
                    Rect text = worldRect(stat->getLabel());
                    text.size.height -= 3;
                    EXPECT_FALSE(body.intersectsRect(text))
                        << "the arrow lies on card " << other << "'s stats, " << away << " away";
                }
            }
        }
        tapNode(cards[step]);
        runFrames(2);
    }
    EXPECT_FLOAT_EQ(layer->getUiArrowHolder()->getRotation(), 90) << "then to the start button, from above";
    EXPECT_FLOAT_EQ(layer->getUiArrowHolder()->getScale(), 1) << "with the whole arrow";
}

TEST_F(KioskVisit, FeedingAMachineSaysProductionStarted) {
    KioskScene* kiosk = enterKioskWithOnlyZombies(5, 101, 3);
    ASSERT_NE(kiosk, nullptr);
    ZombieMachine* machine = kiosk->machineWithId(1);
    ASSERT_NE(machine, nullptr);
    ASSERT_TRUE(machine->getMachineData()->bought);
    ASSERT_FALSE(machine->isProducing());
    // A flick up brings floor 1 and its machine into view.
    showFloorOne();
    ASSERT_EQ(kiosk->getCurrentPage(), 1);
    ZombieListDialog* dialog = openZombieList(kiosk, machine);
    ASSERT_NE(dialog, nullptr) << "an idle machine opens the zombie list";
    // The first feeding ever is guided: the arrow shows the first card, and
    // the cards are taken in their order.
    EXPECT_TRUE(kv("OnceBegin"));
    ASSERT_NE(kiosk->getTutorialLayer()->getUiArrowHolder(), nullptr);
    EXPECT_TRUE(kiosk->getTutorialLayer()->getUiArrowHolder()->isVisible());
    ASSERT_TRUE(pickListedZombies(dialog, 3));
    ASSERT_EQ(dialog->_selection.size(), 3u);
    const int made = QMNSUD::getInteger(QMNSUD::getInstance(), "productNum");
    confirmFeeding(dialog);
    ASSERT_TRUE(machine->isProducing()) << "the three zombies started the run";
    EXPECT_EQ(QMNSUD::getInteger(QMNSUD::getInstance(), "productNum"), made + machine->getMachineInfo()->productsPerRun)
        << "the run counts toward the products made";
    EXPECT_FALSE(kv("product"));
    EXPECT_TRUE(kv("OnceGame")) << "the guided feeding happens once";
    EXPECT_TRUE(kiosk->isHudHiddenForTutorial()) << "the first confirm ever belongs to the feeding lesson";
    EXPECT_FALSE(kv("falseP_2"));

    auto message = [kiosk]() -> Sprite* {
        for (Node* child : kiosk->getEffectsLayer()->getChildren())
            if (auto* sprite = dynamic_cast<Sprite*>(child); sprite && showsFrame(sprite, "production_started_2.png"))
                return sprite;
        return nullptr;
    };
    Sprite* shown = message();
    ASSERT_NE(shown, nullptr) << "the words rise from the machine";
    const Vec2 from = kiosk->getEffectsLayer()->convertToNodeSpace(machine->convertToWorldSpace(Vec2(0, 50)));
    runSeconds(0.5);
    EXPECT_EQ(shown->getOpacity(), 255);
    EXPECT_NEAR(shown->getPositionY() - from.y, 70, 0.5f) << "risen 70 points";
    EXPECT_NEAR(shown->getScale(), 1, 1e-3);
    runSeconds(2.3);
    EXPECT_EQ(message(), nullptr) << "gone after its 2 s";
    EXPECT_EQ(logCount("missing resource:"), 0);
}

TEST_F(KioskVisit, TheActivitiesPointerGoesOnceTheActivitiesAreOpened) {
    KioskScene* kiosk = enterKioskAtLevel(5);
    ASSERT_NE(kiosk, nullptr);
    Sprite* pointer = kiosk->getUpgradeButtonPointerIcon();
    ASSERT_NE(pointer, nullptr);
    ButtonData* activities = kiosk->buttonWithId(KioskScene::kActivitiesButtonId);
    ASSERT_NE(activities, nullptr);
    EXPECT_EQ(pointer->getParent(), activities->getGraphics().get()) << "it hangs on the activities button";
    EXPECT_TRUE(pointer->isVisible());
    const float turn = pointer->getRotation();
    runSeconds(0.3);
    EXPECT_NE(pointer->getRotation(), turn) << "it wobbles";
    tapButton(activities);
    runSeconds(0.8);
    EXPECT_EQ(kiosk->getUpgradeButtonPointerIcon(), nullptr);
}

// The server finds a newer save of the account: the account popup opens,
// once however often the check says so.
TEST_F(KioskVisit, ANewerSaveOnTheServerOpensTheAccountPopupOnce) {
    KioskScene* kiosk = enterKioskAtLevel(5);
    ASSERT_NE(kiosk, nullptr);
    ASSERT_EQ(kiosk->getOpenPopup(), nullptr);
    QMUtils::dispatchCustomEvent("EVENT_profileLastTS_different");
    runSeconds(0.6);
    auto* account = dynamic_cast<ProfilePopupBind*>(kiosk->getOpenPopup());
    ASSERT_NE(account, nullptr);
    EXPECT_NE(account->getView(), ProfilePopupBind::View::BindPrompt) << "the account itself";
    QMUtils::dispatchCustomEvent("EVENT_profileLastTS_different");
    runSeconds(0.6);
    EXPECT_EQ(kiosk->getOpenPopup(), account) << "one account popup";
    ASSERT_TRUE(closeTopPopup(kiosk, PopupController::kCloseButtonId));
    EXPECT_EQ(kiosk->getProfilePopup(), nullptr);
    EXPECT_TRUE(kiosk->areButtonsEnabled());
}

// The shop's settings panel hands over to the account popup; closing that
// brings the shop back.
TEST_F(KioskVisit, TheShopsAccountRequestOpensTheAccountPopupOverTheShop) {
    KioskScene* kiosk = enterKioskAtLevel(5);
    ASSERT_NE(kiosk, nullptr);
    tapButton(kiosk->getShopButton());
    runSeconds(0.8);
    auto* shop = dynamic_cast<ShopScreen*>(kiosk->getOpenPopup());
    ASSERT_NE(shop, nullptr);
    // As the shop posts it when its settings panel asks for the account.
    QMUtils::dispatchCustomEvent("EVENT_ProfilePopupBind_0");
    shop->minimizePopup();
    runSeconds(0.6);
    ASSERT_NE(dynamic_cast<ProfilePopupBind*>(kiosk->getOpenPopup()), nullptr);
    ASSERT_TRUE(closeTopPopup(kiosk, PopupController::kCloseButtonId));
    runSeconds(0.5);
    EXPECT_EQ(kiosk->getOpenPopup(), shop) << "the shop is back";
    EXPECT_TRUE(shop->isVisible());
    EXPECT_FALSE(shop->isInputLocked()) << "and takes touches again";
}

// Short of home resources in the shop: the offer sends the player to the
// homeland's plants.
TEST_F(KioskVisit, AHomeResourceShortfallLeadsToTheHomeland) {
    KioskScene* kiosk = enterKioskAtLevel(5);
    ASSERT_NE(kiosk, nullptr);
    tapButton(kiosk->getShopButton());
    runSeconds(0.8);
    auto* shop = dynamic_cast<ShopScreen*>(kiosk->getOpenPopup());
    ASSERT_NE(shop, nullptr);
    // As the shop posts it when a price asks for more of a home resource.
    ResourcesShortfall shortfall;
    shortfall.kind = 2;
    shortfall.amount = 500;
    QMUtils::dispatchCustomEvent("NOT_ENOUGH_RESOURCES_0", &shortfall);
    shop->minimizePopup();
    runSeconds(0.6);
    PopupNotEnoughResources* offer = nullptr;
    for (Node* child : kiosk->getChildren())
        if (auto* popup = dynamic_cast<PopupNotEnoughResources*>(child)) offer = popup;
    ASSERT_NE(offer, nullptr) << "the shortfall offer";
    auto go = offer->getButtonDataWithId(PopupNotEnoughResources::kActionButtonId);
    ASSERT_TRUE(go);
    tapButton(go.get());
    ASSERT_TRUE(runUntil([this] { return dynamic_cast<HomeLand*>(runningScene()) != nullptr; }, 60))
        << "the offer did not lead to the homeland";
}

// Closing the level-up popup asks the platform for the store's rating
// prompt at every eleventh level from 11 on.
class KioskRatingPrompt : public KioskVisit, public ::testing::WithParamInterface<bool> {};

TEST_P(KioskRatingPrompt, ClosingTheLevelUpAsksForARatingAtEveryEleventhLevel) {
    // The rating bridge tells what it would ask at the verbose level.
    ScopedLogLevel verbose(gx::LogLevel::Debug);
    const bool eleventh = GetParam();
    int from = 0;
    KioskScene* kiosk = enterKioskAtLevel(5, [&from, eleventh] {
        // A level whose missions are all counted ones (sales, catches), done;
        // the lessons of the levels behind.
        for (int candidate = 5; candidate < LevelProgressionInfo::kLastLevelWithMissions; ++candidate) {
            if (((candidate + 1) % 11 == 0) != eleventh || !finishCountedMissionsAt(candidate)) continue;
            from = candidate;
            break;
        }
        auto data = GameData::getInstance();
        for (const char* flag : {"jjdibdsf28", "jjdibdsf30"}) data->addDoneFlag(flag);
    });
    ASSERT_NE(kiosk, nullptr);
    ASSERT_GT(from, 0) << "no level with counted missions only";
    ASSERT_TRUE(LevelProgressionInfo::getInstance()->areAllMissionsCompleted());
    const std::string asked = "rating: would ask the player to rate the game now";
    ASSERT_EQ(logCount(asked), 0);
    tapButton(kiosk->buttonWithId(KioskScene::kLevelUpButtonId));
    runSeconds(0.6);
    ASSERT_NE(dynamic_cast<PopupLevelup*>(kiosk->getOpenPopup()), nullptr);
    EXPECT_EQ(logCount(asked), 0) << "not before the popup closes";
    ASSERT_TRUE(closeTopPopup(kiosk, PopupController::kCloseButtonId));
    runSeconds(0.5);
    const int level = from + 1;
    EXPECT_EQ(logCount(asked), level % 11 == 0 ? 1 : 0) << "new level " << level;
}

INSTANTIATE_TEST_SUITE_P(EleventhLevelOrNot, KioskRatingPrompt, ::testing::Bool());

// The machines point at what the open missions of the level ask for.
struct HintCase {
    const char* name;
    int kind;
    int hintMode;
};

class KioskMissionHints : public KioskVisit, public ::testing::WithParamInterface<HintCase> {};

TEST_P(KioskMissionHints, TheMachineAMissionNamesCarriesItsHint) {
    const HintCase c = GetParam();
    int machineId = 0;
    KioskScene* kiosk = enterKioskAtLevel(4, [&c, &machineId] {
        auto data = GameData::getInstance();
        auto progression = LevelProgressionInfo::getInstance();
        for (int level = 4; level <= LevelProgressionInfo::kLastLevelWithMissions && machineId == 0; ++level) {
            data->setPlayerLevel(level);
            progression->buildMissions();
            for (const auto& m : progression->getMissions())
                if (m && m->_kind == c.kind && !m->_completed && m->_progress < m->_goal && m->_machineId > 0)
                    machineId = m->_machineId;
        }
        // Kept level 5's lesson behind.
        data->addDoneFlag("jjdibdsf8");
    });
    ASSERT_NE(kiosk, nullptr);
    ASSERT_GT(machineId, 0) << "no level with such a mission";
    ZombieMachine* machine = kiosk->machineWithId(machineId);
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->getHintMode(), c.hintMode);
    // Feeding and upgrading need the machine; building it does not.
    const auto record = machine->getMachineData();
    const bool pointerShows =
        c.hintMode == 3 || (record->bought && (c.hintMode == 1 || (c.hintMode == 2 && !record->producing)));
    EXPECT_EQ(machine->getMissionPointer()->isVisible(), pointerShows);
    if (c.hintMode == 1 && pointerShows) {
        // Beside the build button, where the upgrade is bought; from the
        // left in the right-hand slots.
        const float side = KioskScene::columnForMachine(machineId) == 2 ? -82 : 82;
        EXPECT_FLOAT_EQ(machine->getMissionPointer()->getPositionX(), side);
        MachineBuildButton* build = kiosk->buildButtonForMachine(machineId);
        ASSERT_NE(build, nullptr);
        Node* pointer = machine->getMissionPointer();
        EXPECT_NEAR(pointer->getParent()->convertToWorldSpace(pointer->getPosition()).y,
                    build->getParent()->convertToWorldSpace(build->getPosition()).y, 2.0f)
            << "level with the build button";
    }
    if (c.kind == MissionKind::BuySqueezer) {
        EXPECT_TRUE(kiosk->buildButtonDataForMachine(machineId)->pulsing) << "the build button pulses";
    }
    // A machine no mission names carries none.
    for (const auto& other : kiosk->getMachines()) {
        if (other->getMachineId() == machineId || c.kind == MissionKind::AnyProduct) continue;
        bool named = false;
        for (const auto& m : LevelProgressionInfo::getInstance()->getMissions())
            named = named || (m && (m->_machineId == other->getMachineId() || m->_kind == MissionKind::AnyProduct));
        if (!named) {
            EXPECT_EQ(other->getHintMode(), 0) << other->getMachineId();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, KioskMissionHints,
                         ::testing::Values(HintCase{"product", MissionKind::CertainProduct, 2},
                                           HintCase{"upgrade", MissionKind::UpgradeSqueezer, 1},
                                           HintCase{"build", MissionKind::BuySqueezer, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// A plant with resources to gather turns the homeland button green when the
// player comes to the kiosk.
TEST_F(KioskVisit, ThePlantsResourcesWaitingShowOnTheHomelandButton) {
    KioskScene* kiosk = enterKioskAtLevel(6, [] {
        auto plant = GameData::getInstance()->getHomeData()->factories.at(1);
        plant->product = 1;
        plant->result[0] = 12;
        plant->tekeTimes = 0;
    });
    ASSERT_NE(kiosk, nullptr);
    ButtonData* home = kiosk->buttonWithId(KioskScene::kHomelandButtonId);
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->getGraphics()->isVisible());
    EXPECT_TRUE(kiosk->arePlantResourcesShown());
    EXPECT_TRUE(home->pulsing);
    auto graphics = std::dynamic_pointer_cast<ButtonGraphics>(home->getGraphics());
    ASSERT_TRUE(graphics && graphics->caption);
    EXPECT_EQ(graphics->caption->getText(), TextManager::getInstance()->getText("TEXT_BUTTON_PLANT_COULD_GETRES"));
}

// From player level 13 a visit to the kiosk asks the video service for a
// rewarded video (which this platform's service answers with a failure the
// verbose log shows); below it no visit asks.
class KioskVideo : public KioskVisit {
protected:
    void SetUp() override {
        KioskVisit::SetUp();
        _levelBefore = gx::getLogLevel();
        gx::setLogLevel(gx::LogLevel::Debug); // as --verbose
    }
    void TearDown() override {
        gx::setLogLevel(_levelBefore);
        KioskVisit::TearDown();
    }
    // Whether a visit at `level` asked for a video in its first seconds.
    bool visitAsksForVideo(int level) {
        KioskScene* kiosk = enterKioskAtLevel(level);
        EXPECT_NE(kiosk, nullptr);
        runSeconds(1);
        return logCount("rewarded video: no rewarded-video service") > 0;
    }

private:
    gx::LogLevel _levelBefore = gx::LogLevel::Info;
};

TEST_F(KioskVideo, AVisitAtLevelThirteenAsksForARewardedVideo) {
    EXPECT_TRUE(visitAsksForVideo(13));
}

TEST_F(KioskVideo, AVisitAtLevelTwelveAsksForNone) {
    EXPECT_FALSE(visitAsksForVideo(12));
}

} // namespace
} // namespace gx::test
