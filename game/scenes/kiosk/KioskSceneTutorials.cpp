// The kiosk's part in the scripted lessons: which one a visit plays, chosen
// from the one-time flags and the player level; what the scene does around
// each conversation; and the lessons that follow a level-up.

#include "game/scenes/kiosk/KioskScene.h"

#include "engine/scene/Layer.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "game/catalogues/equipment/ItemsInfo.h"
#include "game/services/analytics/AnalyticsTracker.h"
#include "game/core/shell/Device.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/QMNSUD.h"
#include "game/ui/widgets/ShownBox.h"
#include "game/ui/widgets/CurrencyIndicator.h"
#include "game/level/hud/GameplayProgressBar.h"
#include "game/level/hud/LevelUpMissions.h"
#include "game/ui/widgets/RankProgressBar.h"
#include "game/catalogues/kiosk/MachineInfo.h"
#include "game/scenes/kiosk/ZombieMachine.h"
#include "game/services/online/ChartboostHelper.h"
#include "game/services/online/QMStorageCloud.h"
#include "game/scenes/popups/PopupNotEnoughResources.h"
#include "game/catalogues/shop/ShopIds.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"

#include <algorithm>
#include <vector>

namespace {

// The entry offers are handled once per run of the program.
bool s_offersShownThisRun = false;

// The mark means the offers are dealt with, not that one was seen: lessons set it too, to keep
// offers away. It lives in memory only, so a new run starts with it clear.
void markOffersShown() {
    s_offersShownThisRun = true;
}

constexpr int kJetpackId = 20;

// A key that was never written reads as false, so a lesson resumes only when something has stored
// its key.
bool kvFlag(const char* key) {
    return QMNSUD::getBoolWithDefault(QMNSUD::getInstance(), key, false);
}

void setKvFlag(const char* key, bool value) {
    QMNSUD::setBool(QMNSUD::getInstance(), key, value);
}

// A missing equipment record counts as not bought, which lets the level 2 lesson play.
bool jetpackBought() {
    const auto record = GameData::getInstance()->getEquipmentData(kJetpackId);
    return record && record->bought;
}

} // namespace

bool KioskScene::offersShownThisRun() {
    return s_offersShownThisRun;
}

void KioskScene::setOffersShownThisRun(bool shown) {
    s_offersShownThisRun = shown;
}

// Opens at most one popup per visit, asking for the profile before it offers a purchase. A player
// of level 3 or below uses up the run's mark here, so reaching level 4 later in the same run
// brings no offer unless the mark is cleared through setOffersShownThisRun.
void KioskScene::showEntryOffers() {
    if (GameData::getInstance()->getPlayerLevel() <= 3) {
        markOffersShown();
        return;
    }
    if (offersShownThisRun()) return;
    // The kind is picked first but tested only after the profile popup has had its turn; a
    // negative kind means there is nothing to offer.
    const int kind = PopupNotEnoughResources::pickOfferKind();
    const auto cloud = QMStorageCloud::getInstance();
    if (!cloud->hasNoSession() && !_profilePopup && ChartboostHelper::getInstance()->hasNetwork() &&
        cloud->isNotBound()) {
        // Asked again on every visit until the account is bound.
        openProfilePopup(1);
        return;
    }
    if (kind < 0) return;
    // The offers are the store's and the game server's: without a network
    // there is nothing to buy, and no popup stands in the player's way.
    if (!ChartboostHelper::getInstance()->hasNetwork()) return;
    auto offer = PopupNotEnoughResources::create(0, kind, false);
    if (!offer) {
        gx::logAt(gx::LogLevel::Warning, "kiosk: entry offer %d could not be built", kind);
        return;
    }
    // The listener waits for the event "ANIMATED_OUT_AND_FirstBuy_3", the name formatString builds
    // from the text and the number. It is registered before the popup opens, so the closing event
    // cannot be missed.
    _firstBuyPopup = offer;
    // The first-purchase offer leads on to the currency packs.
    offer->openerListeners().push_back(QMUtils::addCustomEventListenerCallWithVoid(
        formatString("%s_%d", "ANIMATED_OUT_AND_FirstBuy", 3), [this] { openShop(ShopViews::Currency); }));
    openPopup(offer);
    // Only an offer that was really opened uses up the run. The exits above for a negative kind, a
    // missing network or a failed build leave the mark clear, and the next visit tries again.
    markOffersShown();
}

// The order settles which lesson counts if two flags are set at once, and it is the order
// startVisit and tutorialLayerAnimatedOut test them in. With both the zombie usage and the jetpack
// flag set, for example, all three act on zombie usage. Keep the three in step.
KioskScene::Lesson KioskScene::getLesson() const {
    if (_introPlaying) return Lesson::Intro;
    if (_zombieUsageTutorial) return Lesson::ZombieUsage;
    if (_jetpackTutorial) return Lesson::Jetpack;
    if (_freeCatchingTutorial) return Lesson::FreeCatching;
    if (_afterFirstFreeCatching) return Lesson::AfterFirstFreeCatching;
    if (_machineUpgradeIntro) return Lesson::MachineUpgrade;
    return Lesson::None;
}

// Without a tutorial layer no talk starts, and a lesson that waits for the end of its talk goes no
// further. When a talk closes, tutorialLayerAnimatedOut chooses the next step from the lesson
// flags or from this id.
void KioskScene::startConversation(int id) {
    if (!_tutorialLayer) return;
    _tutorialLayer->setVisible(true);
    _tutorialLayer->startConversation(id);
}

// Clears every lesson flag and then sets one at most: the first step in the chain whose done flag
// is missing decides, and the method returns there even if that step plays nothing. It only
// prepares saved data and flags; startVisit acts on them, so this has to run first.
void KioskScene::chooseTutorialState() {
    auto data = GameData::getInstance();
    _zombiesFoundAtStart = _tutorialAtStart = false;
    _introPlaying = _zombieUsageTutorial = _zombieUsageScrollPending = _zombieUsageFeedPending = false;
    _jetpackTutorial = _freeCatchingTutorial = _afterFirstFreeCatching = _machineUpgradeIntro = false;
    _zombieUsagePart2Done = kvFlag("_zombieUsageTutorialPart2True");
    // Steps the player level has passed count as done.
    const int level = data->getPlayerLevel();
    // A level 3 player, for example, gets jjdibdsf2, jjdibdsf3 and jjdibdsf4 here, so the first
    // check below that can still stop him is the one for jjdibdsf5.
    if (level > 1) {
        data->addDoneFlag("jjdibdsf2");
        data->addDoneFlag("jjdibdsf3");
    }
    if (level > 2) data->addDoneFlag("jjdibdsf4");
    if (level > 3) data->addDoneFlag("jjdibdsf5");
    if (level > 4) data->addDoneFlag("jjdibdsf7");
    if (level > 5) data->addDoneFlag("jjdibdsf8");

    auto done = [&data](const char* flag) { return data->hasDoneFlag(flag); };
    if (!done("jjdibdsf2") && level == 1) {
        _introPlaying = _tutorialAtStart = _zombiesFoundAtStart = true;
        return;
    }
    // With the second part already done the lesson is not replayed. A level 1 player then falls
    // through to the jetpack step, which raises him to level 2.
    if (!done("jjdibdsf3") && level == 1 && !_zombieUsagePart2Done) {
        _zombieUsageTutorial = _tutorialAtStart = _zombiesFoundAtStart = true;
        // Machine 1 starts empty, and the player has three zombies to feed it.
        auto record = data->getMachineData(1);
        record->producing = false;
        record->boosted = false;
        record->productionStart = 0;
        record->productsMade = 0;
        record->fedZombies1.clear();
        record->fedZombies2.clear();
        record->fedZombies3.clear();
        data->saveMachineData(*record);
        const int held = data->countZombiesOfKind(101);
        // Only tops the collection up: one zombie held adds two, and three or more add none.
        if (held <= 2) data->addZombiesToCollection(101, 3 - held);
        markOffersShown();
        return;
    }
    if (!done("jjdibdsf4")) {
        // Reached at level 1 only when the earlier lessons no longer hold the player back. The
        // level is raised by hand so that the jetpack lesson can play, and the first mission value
        // starts again from zero.
        if (level <= 1) {
            data->getGeneralInfo()->missionValues[0] = 0;
            data->setPlayerLevel(2);
        }
        // The level is read afresh because the lines above may have raised it, while the local
        // copy still holds the old value.
        if (data->getPlayerLevel() == 2) {
            if (jetpackBought()) {
                // A player who already owns the jetpack has the step recorded and sees no lesson
                // on this visit, since the return below still applies. The next visit goes on to
                // jjdibdsf5.
                data->addDoneFlag("jjdibdsf4");
            } else {
                topUpCashForJetpack();
                _jetpackTutorial = _tutorialAtStart = _zombiesFoundAtStart = true;
            }
        }
        return;
    }
    if (!done("jjdibdsf5")) {
        // Levels above 3 were given jjdibdsf5 at the top, so after this line the free catching
        // lesson starts at level 3.
        if (data->getPlayerLevel() <= 2) data->setPlayerLevel(3);
        _freeCatchingTutorial = _tutorialAtStart = _zombiesFoundAtStart = true;
        return;
    }
    if (!done("jjdibdsf7")) {
        // The lesson needs a zombie of kind 101 in the collection. Without one nothing plays, and
        // the step stays open for a later visit.
        if (data->countZombiesOfKind(101) > 0) _afterFirstFreeCatching = true;
        // Above level 3 showEntryOffers no longer stops at its level check, so this mark is what
        // keeps an offer from opening over the lesson. It is set even when no lesson plays.
        markOffersShown();
        return;
    }
    if (!done("jjdibdsf8")) {
        // Only level 5 itself plays the lesson: higher levels have jjdibdsf8 already, and lower
        // ones wait with the offers held back.
        if (data->getPlayerLevel() == 5) _machineUpgradeIntro = true;
        markOffersShown();
    }
}

// Adds exactly the shortfall: with a price of 500 and 120 in hand it adds 380. chooseTutorialState
// and showJetpackTutorial may both call it in one visit; the second call adds nothing unless cash
// was spent in between.
void KioskScene::topUpCashForJetpack() {
    const auto info = ItemsInfo::itemsInfoWithId(kJetpackId);
    auto data = GameData::getInstance();
    if (info && data->getCash() < info->coinPrice) data->addCash(info->coinPrice - data->getCash(), false);
}

// Acts on the flags left by chooseTutorialState, then on the stored lesson keys. The first match
// sets the scene up and returns, so the competition popup and the honking customers at the end
// belong to visits without a lesson.
void KioskScene::startVisit() {
    const gx::Size screen = getScreenSize();
    const int level = GameData::getInstance()->getPlayerLevel();
    if (_introPlaying) {
        trackTutorialBegin(0);
        _buttonsEnabled = false;
        _scrollEnabled = false;
        // The intro runs to a timetable counted from here: the machine is fed at 1 second, the
        // title is gone by 2.6, the glide runs from 2.5 to 5.5, the horns sound at 8 and 8.6, and
        // the talk opens at 9. Changing one delay means checking the others.
        _contentNode->setPosition(0, getDeviceType() == 2 ? 400 : 500);
        _contentNode->runAction(gx::Sequence::create(
            gx::DelayTime::create(2.5f),
            gx::EaseSineInOut::create(gx::MoveTo::create(3, gx::Vec2(0, _introTargetOffset))), nullptr));
        if (_currencyIndicator) _currencyIndicator->setVisible(false);
        setHudLayerShown(false);
        if (_missionBoard) _missionBoard->setVisible(false);
        if (_tutorialLayer) _tutorialLayer->showBlackBars(false);
        scheduleOnce([this](float) { startConversation(1); }, 9, "kioskIntroAnimationFinished");
        scheduleOnce([this](float) { kioskIntroAnimationPlayHorns(); }, 8, "kioskIntroAnimationPlayHorns");
        scheduleOnce([this](float) { startIntroMachineProduction(); }, 1, "startIntroMachineProduction");
        // The title stands on a dark plate (the intro starts on a pale sky)
        // and fades before the glide down carries it up under the top bar.
        _introTitle = TextContainer::createMultiline(TextManager::getInstance()->getText("TEXT_INTRO_TITLE"), 14, false,
                                                     1, 1, 0.75f, screen.width - 150);
        if (_introTitle) {
            // The title is a child of the content node, so the node's own offset is taken off. On
            // a screen 640 high with the content at 500 the title gets 320 - 500 = -180, which the
            // content's offset carries back to 320.
            _introTitle->setPosition(0, screen.height / 2 - _contentNode->getPositionY());
            _introTitle->setScale(0.75f);
            // Lets the fade-out below reach the title's children, the plate among them.
            _introTitle->setCascadeOpacityEnabled(true);
            const float width = _introTitle->getTextWidth() + 80;
            const float height = _introTitle->getTextHeight() + 40;
            // The added 80 and 40 leave a margin of 40 points at each side and 20 above and below
            // the text. Shifting the plate by half its size centres it on the title's origin, and
            // the order of -1 puts it behind the text.
            if (gx::LayerColor* plate = gx::LayerColor::create(gx::Color4B(0, 0, 0, 170), width, height)) {
                plate->setPosition(-width / 2, -height / 2);
                plate->setName(kIntroTitlePlateName);
                _introTitle->addChild(plate, -1);
            }
            _introTitle->runAction(gx::Sequence::create(gx::DelayTime::create(2.2f), gx::FadeOut::create(0.4f),
                                                        gx::Hide::create(), nullptr));
            _contentNode->addChild(_introTitle.get(), 30);
        }
        return;
    }
    if (_zombieUsageTutorial) {
        trackTutorialBegin(3);
        _buttonsEnabled = false;
        _scrollEnabled = false;
        hideHudForTutorial();
        if (_missionBoard) _missionBoard->setVisible(true);
        if (_tutorialLayer) _tutorialLayer->showBlackBars(false);
        scheduleOnce(
            [this](float) {
                // The lesson has two talks, told apart by these two flags: scroll pending during
                // talk 6, feed pending during talk 7. They are set before the talk starts because
                // tutorialLayerAnimatedOut reads them when it ends.
                _zombieUsageScrollPending = true;
                _zombieUsageFeedPending = false;
                startConversation(6);
            },
            0.3f, "showZombieUsageConversationPart1");
        return;
    }
    if (_jetpackTutorial) {
        showJetpackTutorial();
        return;
    }
    if (_freeCatchingTutorial) {
        showFreeCatchingTutorial();
        return;
    }
    if (_afterFirstFreeCatching) {
        // What is hidden and locked here is given back by tutorialLayerAnimatedOut after talk 11,
        // which also records the step as done.
        if (_tutorialLayer) _tutorialLayer->showBlackBars(false);
        setHudLayerShown(false);
        if (_currencyIndicator) _currencyIndicator->setVisible(false);
        _scrollEnabled = false;
        _buttonsEnabled = false;
        scheduleOnce([this](float) { startConversation(11); }, 0.3f, "showConversationAfterFirstFreeCatching");
        return;
    }
    if (_machineUpgradeIntro) {
        showMachineUpgradeIntro();
        return;
    }
    // From here on the lessons run on stored keys paired with a level. startLevelTutorial sets
    // this key at level 4, so a player who leaves before finishing hears talk 69 again on the next
    // visit, as long as the key is set and the level is still 4.
    if (kvFlag("LEVEL_4_NO_FINISH") && level == 4) {
        hideHudForTutorial();
        startConversation(69);
        return;
    }
    if (kvFlag("LEVEL_6_NO_FINISH") && level == 6) {
        // The secondary-weapon lesson continues in the homeland.
        disableMissionRows();
        // No talk plays here: the scene goes straight to the state that follows talk 74 on the
        // surface, with the mission rows disabled and the arrow on the homeland button.
        _scrollEnabled = false;
        showUi();
        hideHudForTutorial();
        showButtonGraphics(kHomelandButtonId);
        if (_tutorialLayer) _tutorialLayer->showUiArrow(_homelandButtonPosition, 0, 80);
        for (const char* key : {"kShopSubViewSecondaryWeapon", "kConversationId_netgun_2", "netgun"})
            setKvFlag(key, true);
        return;
    }
    if (kvFlag("LEVEL_7_TUTORIALS_START") && level == 7) {
        hideHudForTutorial();
        startConversation(78);
        return;
    }
    if (kvFlag("LEVEL_7_TUTORIALS_START_2") || kvFlag("LEVEL_7_TUTORIALS_START_3") ||
        kvFlag("LEVEL_7_TUTORIALS_START_4") || (kvFlag("LEVEL_7_TUTORIALS_START_5") && level == 7)) {
        // The strengthening lesson was left half-way: it starts again at
        // the strengthening step, in the shop.
        hideHudForTutorial();
        showButtonGraphics(kShopButtonId);
        _scrollEnabled = false;
        // Whichever step was reached, the keys are brought to one pattern: 1 and 2 on, 3 to 5 off.
        // Key 2 stays set, so a further visit lands here again until something clears it.
        setKvFlag("LEVEL_7_TUTORIALS_START_1", true);
        setKvFlag("LEVEL_7_TUTORIALS_START_2", true);
        for (const char* key : {"LEVEL_7_TUTORIALS_START_3", "LEVEL_7_TUTORIALS_START_4", "LEVEL_7_TUTORIALS_START_5"})
            setKvFlag(key, false);
        if (_tutorialLayer) _tutorialLayer->showUiArrow(_shopButtonPosition, 0, 80);
        return;
    }
    if (kvFlag("LEVEL_10_TUTORIALS_START") && level == 10) {
        hideHudForTutorial();
        startConversation(83);
        return;
    }
    // The competition popup asked for by the scene that sent the player here.
    auto state = GameState::getInstance();
    if (state->competitionPending) {
        // The request is cleared before the popup opens, so one request opens it once and not on
        // every later visit.
        state->competitionPending = false;
        openCompetitionPopup();
    }
    // The first honk check waits ten seconds plus a random share of ten more; a random value of
    // 0.5 gives 15 seconds.
    runAction(gx::Sequence::create(gx::DelayTime::create(randomUnit() * 10 + 10),
                                   gx::CallFunc::create([this] { customersHonkCheck(); }), nullptr));
}

// Has to run before startVisit, which reads some of the keys cleared here.
void KioskScene::clearLessonKeysAtEntry() {
    for (const char* key : {"LEVEL_10_TUTORIALS_START_3", "LEVEL_7_TUTORIALS_START_6"})
        if (kvFlag(key)) setKvFlag(key, false);
    // The boss-droid lesson is over once the player has a boss droid or is
    // past its level.
    auto data = GameData::getInstance();
    // Without this a level 10 player who already has the droid would hear talk 83 again, because
    // startVisit starts it from LEVEL_10_TUTORIALS_START and the level alone.
    if (data->getPlayerLevel() >= 11 || data->getDroidCount(1000) >= 1)
        for (const char* key : {"LEVEL_10_TUTORIALS_START", "LEVEL_10_TUTORIALS_START_1", "LEVEL_10_TUTORIALS_START_2",
                                "LEVEL_10_TUTORIALS_START_3", "LEVEL_10_TUTORIALS_START_FALSE"})
            setKvFlag(key, false);
}

// Affects three rows with consecutive ids and skips a row that has no button. The end of talk 82
// enables the same three.
void KioskScene::disableMissionRows() {
    for (int row = kFirstMissionRowId; row < kFirstMissionRowId + 3; ++row)
        if (auto* button = buttonWithId(row)) button->disable();
}

// Entered both from startVisit and straight after a level-up, so it sets its own flag and tops up
// the cash instead of relying on chooseTutorialState. Without the flag the end of talk 8 would be
// handled as an ordinary talk, and no arrow would point at the shop.
void KioskScene::showJetpackTutorial() {
    trackTutorialBegin(4);
    _jetpackTutorial = true;
    topUpCashForJetpack();
    _scrollEnabled = false;
    _buttonsEnabled = false;
    scheduleOnce([this](float) { startConversation(8); }, 0.3f, "showJetpackConversation");
    // The hiding comes before the board and the currency are shown, so that it cannot take them
    // away again.
    hideHudForTutorial();
    _hudHiddenForTutorial = false;
    if (_missionBoard) _missionBoard->setVisible(true);
    if (_currencyIndicator) {
        _currencyIndicator->setVisible(true);
        // The top-up above may just have changed the cash, so the amounts are refreshed.
        _currencyIndicator->updateAmounts();
    }
}

// Like the jetpack lesson this can start from a visit or from a level-up, so the flag is set here
// as well. Buttons and scrolling stay locked until talk 9 ends, when tutorialLayerAnimatedOut
// frees them and points at the catch button.
void KioskScene::showFreeCatchingTutorial() {
    _freeCatchingTutorial = true;
    _scrollEnabled = false;
    _buttonsEnabled = false;
    scheduleOnce([this](float) { startConversation(9); }, 0.3f, "showFreeCatchingConversation");
    hideHudForTutorial();
    _hudHiddenForTutorial = false;
    if (_missionBoard) _missionBoard->setVisible(true);
    if (_currencyIndicator) _currencyIndicator->setVisible(true);
    showButtonGraphics(kShopButtonId);
}

// The talk is the last step of the glide's sequence and not a timer of its own, so talk 12 opens
// about 2.3 seconds in, when the floor has come to rest.
void KioskScene::showMachineUpgradeIntro() {
    trackTutorialBegin(6);
    _machineUpgradeIntro = true;
    _buttonsEnabled = false;
    _scrollEnabled = false;
    hideHudForTutorial();
    if (_tutorialLayer) _tutorialLayer->showBlackBars(true);
    // With a single page the first one serves as the target. The list must hold at least one
    // offset, as front() on an empty vector is undefined.
    const float target = _pageOffsets.size() > 1 ? _pageOffsets[1] : _pageOffsets.front();
    // The page index changes at once, before the glide begins, so during the movement it already
    // names the destination.
    _currentPage = _pageOffsets.size() > 1 ? 1 : 0;
    _contentNode->runAction(gx::Sequence::create(gx::DelayTime::create(0.3f),
                                                 gx::EaseSineInOut::create(gx::MoveTo::create(2, gx::Vec2(0, target))),
                                                 gx::CallFunc::create([this] { startConversation(12); }), nullptr));
}

// Returns the content offset nearest to the wanted one at which the machine and its visible labels
// fit between the black bars. The wanted offset comes back unchanged if nothing can be measured or
// the figure is taller than the gap. The machine's scroll position is changed for measuring and
// put back before the end.
float KioskScene::offsetShowingMachineBetweenBars(int machineId, float offset) {
    ZombieMachine* machine = machineWithId(machineId);
    const float scale = _rootNode ? _rootNode->getScale() : 1.0f;
    // A scale of zero or less is turned away because the limits below are divided by it.
    if (!machine || !machine->getBody() || !_contentNode || !_tutorialLayer || scale <= 0) return offset;
    // The room the bars leave, in the content's points (the root stands at
    // the screen's foot), a point short at each end against rounding.
    const float bar = _tutorialLayer->getBlackBarHeight();
    // With a bar of 100, a scale of 2 and a screen 640 high, the limits are 51 and 269.
    const float low = bar / scale + 1, high = (getScreenSize().height - bar) / scale - 1;
    std::vector<const gx::Node*> parts{machine->getBody()};
    for (const gx::Node* label :
         {static_cast<const gx::Node*>(machine->getCoinsLabel()), static_cast<const gx::Node*>(machine->getCoinIcon()),
          static_cast<const gx::Node*>(machine->getProductsLabel())})
        if (label && label->isVisible()) parts.push_back(label);
    // The plates and counts drift a little with the scroll, so the machine
    // is measured where each pass would put the world; three passes settle.
    const float scroll = pageIndexForOffset(_contentNode->getPositionY());
    float target = offset;
    for (int pass = 0; pass < 3; ++pass) {
        machine->setScrollPosition(pageIndexForOffset(target));
        gx::Rect figure;
        bool any = false;
        for (const gx::Node* part : parts) {
            const gx::Rect box = shownPicturesBox(part, _contentNode.get(), 1);
            // An empty box would stretch the union towards its own origin and falsify the figure,
            // so it is left out.
            if (box.size.width <= 0 || box.size.height <= 0) continue;
            figure = any ? figure.unionWithRect(box) : box;
            any = true;
        }
        // A figure taller than the gap would also put the lower bound of std::clamp above the
        // upper one, which is undefined, so this check must stay ahead of the clamp.
        if (!any || figure.size.height > high - low) {
            target = offset;
            break;
        }
        // Say the limits are 101 and 539 and the figure spans -900 to -600 in the content: the
        // offset may lie between 1001 and 1139, so 960 becomes 1001 and 1050 stays. The wanted
        // offset is clamped each time, not the last target, so the passes do not add up their
        // shifts.
        target = std::clamp(offset, low - figure.getMinY(), high - figure.getMaxY());
    }
    machine->setScrollPosition(scroll);
    // Only a moved target is rounded. Rounding shifts it by half a point at most, which the
    // one-point margin in the limits absorbs.
    return target == offset ? offset : std::round(target);
}

// Feeding stops at the first zombie the machine refuses. The production values are then changed
// directly on the machine's own record, with no save call here.
void KioskScene::startIntroMachineProduction() {
    ZombieMachine* machine = machineWithId(1);
    if (!machine) return;
    for (int i = 0; i < 3; ++i)
        if (!machine->addZombie(101)) break;
    // Two products are ready at once, so the first customer buys at once.
    auto record = machine->getMachineData();
    record->productionStart = 0;
    // With 10 products per run this gives 8, leaving two. A run of fewer than two products would
    // go negative, so the count stops at zero.
    record->productsMade = std::max(0, machine->getMachineInfo()->productsPerRun - 2);
}

void KioskScene::kioskIntroAnimationPlayHorns() {
    SoundPlayer::getInstance()->playEffect("vehicle_honk_02.aifc", 1);
    scheduleOnce([](float) { SoundPlayer::getInstance()->playEffect("vehicle_honk_03.aifc", 1); }, 0.6f,
                 "kioskIntroAnimationPlayHorn2");
}

// Recording jjdibdsf3 is what moves chooseTutorialState on to the next step; until then a return
// at level 1 can empty machine 1 and start the lesson over. The buttons come back here, but
// scrolling stays locked.
void KioskScene::finishZombieUsageTutorial() {
    _zombieUsageTutorial = false;
    _zombieUsageFeedPending = false;
    trackTutorialEnd(3);
    GameData::getInstance()->addDoneFlag("jjdibdsf3");
    if (_tutorialLayer) _tutorialLayer->hideBlackBars();
    _buttonsEnabled = true;
    _scrollEnabled = false;
}

// Carries the scene on after a talk. Lesson flags are tested before the talk's id, so while one is
// set it claims the end of any talk, whatever its number. A lesson flag that is not cleared in
// time would therefore keep the cases by id from being reached.
void KioskScene::tutorialLayerAnimatedOut() {
    if (!_tutorialLayer) return;
    auto data = GameData::getInstance();
    const gx::Size screen = getScreenSize();
    if (_introPlaying) {
        // The step is recorded only when this timer fires, one second after the talk, so a run
        // broken off during the intro plays it again from the start.
        scheduleOnce(
            [this](float) {
                trackTutorialEnd(0);
                leftFromScene();
                GameState::getInstance()->setCurrentLevel(197);
                GameData::getInstance()->addDoneFlag("jjdibdsf2");
                SceneChanger::getInstance()->changeScene(SceneIds::Gameplay);
            },
            1, "kioskIntroFinished");
        return;
    }
    if (_zombieUsageTutorial) {
        if (_zombieUsageScrollPending) {
            // The talk that follows is about machine 1: on a screen lower
            // than the floor's page was laid out for, the bars would cut
            // it there, so the glide stops just short of that page.
            const float page = _pageOffsets.size() > 1 ? _pageOffsets[1] : _pageOffsets.front();
            const float target = offsetShowingMachineBetweenBars(1, page);
            _currentPage = _pageOffsets.size() > 1 ? 1 : 0;
            _contentNode->runAction(gx::Sequence::create(
                gx::DelayTime::create(1), gx::EaseSineInOut::create(gx::MoveTo::create(2, gx::Vec2(0, target))),
                gx::CallFunc::create([this] {
                    // The flags swap before talk 7 starts, so its end takes the branch below
                    // instead of gliding again. lessonBubbleKeepClear also reads the feed flag to
                    // keep the bubble off the machine.
                    _zombieUsageScrollPending = false;
                    _zombieUsageFeedPending = true;
                    startConversation(7);
                }),
                nullptr));
        } else if (_zombieUsageFeedPending) {
            _hudHiddenForTutorial = false;
            if (_currencyIndicator) _currencyIndicator->setVisible(true);
            _tutorialLayer->hideBlackBars();
            _buttonsEnabled = true;
            // The arrow is placed in screen points, 300 left of the centre, so scrolling would
            // carry the machine away from under it.
            _scrollEnabled = false;
            _tutorialLayer->showUiArrow(gx::Vec2(screen.width / 2 - 300, screen.height / 2), 0, 0);
        }
        return;
    }
    if (_jetpackTutorial) {
        // The lesson flag stays set here: the talk is over, but the purchase it leads to is still
        // to come.
        showButtonGraphics(kShopButtonId);
        _tutorialLayer->showUiArrow(_shopButtonPosition, 0, 80);
        _tutorialLayer->setChildVisibleWithTag(TutorialLayer::kArrowTag, true);
        _buttonsEnabled = true;
        _scrollEnabled = true;
        return;
    }
    if (_freeCatchingTutorial) {
        showButtonGraphics(kShopButtonId);
        showButtonGraphics(kCatchButtonId);
        _tutorialLayer->showUiArrow(_catchButtonPosition, 6, 80);
        _buttonsEnabled = true;
        _scrollEnabled = true;
        return;
    }
    if (_afterFirstFreeCatching) {
        _buttonsEnabled = true;
        _scrollEnabled = true;
        if (_currencyIndicator) _currencyIndicator->setVisible(true);
        setHudLayerShown(true);
        _tutorialLayer->hideBlackBars();
        // This lesson ends with its talk, so the step is recorded at once and the flag cleared
        // below. Later talks in the same visit are then handled by their ids.
        data->addDoneFlag("jjdibdsf7");
        _tutorialLayer->showUiArrow(gx::Vec2::ZERO, 1, 100);
        if (auto* first = buttonWithId(kFirstMissionRowId)) first->startPulsing();
        _missionRowArrowActive = true;
        _afterFirstFreeCatching = false;
        return;
    }
    if (_machineUpgradeIntro) {
        _buttonsEnabled = true;
        _scrollEnabled = false;
        hideHudForTutorial();
        _tutorialLayer->hideBlackBars();
        // The arrow is set once at the button's present place on the screen; with scrolling locked
        // above, the button stays under it.
        if (ButtonData* build = buildButtonDataForMachine(1))
            if (build->getGraphics())
                _tutorialLayer->showUiArrow(build->getGraphics()->convertToWorldSpace(gx::Vec2::ZERO), 1, 30);
        return;
    }
    const int id = _tutorialLayer->getConversationId();
    // After these talks the locks, the bars and the heads-up display are left as they are.
    if (id >= 23 && id <= 27) return;
    if (id >= 30 && id <= 67) {
        _tutorialLayer->hideBlackBars();
        restoreHud();
        _buttonsEnabled = true;
        _scrollEnabled = true;
        return;
    }
    auto disableRows = [this] { disableMissionRows(); };
    switch (id) {
    case 73:
        setKvFlag("allHide", false);
        showUi();
        setKvFlag("kConversationId_intensify_2", false);
        return;
    case 74:
        // The secondary-weapon lesson points at the homeland button, on the
        // surface.
        disableRows();
        // Away from the surface the view first glides to page 0, and no arrow is shown yet;
        // LEVEL_6_IS_ONE is stored to mark that case. On the surface the arrow can appear at once.
        // The keys after the branch are set in both cases.
        if (_currentPage != 0) {
            tweenBgToOffset(0, false);
            hideHudForTutorial();
            setKvFlag("LEVEL_6_IS_ONE", true);
        } else {
            _scrollEnabled = false;
            showUi();
            hideHudForTutorial();
            showButtonGraphics(kHomelandButtonId);
            _tutorialLayer->showUiArrow(_homelandButtonPosition, 0, 80);
        }
        for (const char* key : {"kShopSubViewSecondaryWeapon", "kConversationId_netgun_2", "netgun"})
            setKvFlag(key, true);
        return;
    case 79:
    case 80:
    case 81:
        _tutorialLayer->setChildVisibleWithTag(TutorialLayer::kArrowTag, true);
        return;
    case 82:
        // Gives back the rows that disableMissionRows took away.
        for (int row = kFirstMissionRowId; row < kFirstMissionRowId + 3; ++row)
            if (auto* button = buttonWithId(row)) button->enable();
        _buttonsEnabled = false;
        _scrollEnabled = false;
        return;
    case 69:
        // LEVEL_4_NO_FINISH is left alone here, so hearing the talk out does not finish the
        // lesson: startVisit repeats it while that key is set at level 4.
        setKvFlag("_homeLandZombieTutorialPlaying", false);
        showButtonGraphics(kHomelandButtonId);
        disableRows();
        _scrollEnabled = false;
        _buttonsEnabled = true;
        _tutorialLayer->showUiArrow(_homelandButtonPosition, 0, 80);
        setKvFlag("netgun", true);
        return;
    case 78:
        showButtonGraphics(kShopButtonId);
        disableRows();
        _scrollEnabled = false;
        _buttonsEnabled = true;
        _tutorialLayer->showUiArrow(_shopButtonPosition, 0, 80);
        return;
    case 83:
        restoreHud();
        _buttonsEnabled = true;
        _tutorialLayer->showUiArrow(_catchButtonPosition, 6, 80);
        return;
    case 86:
    case 87:
    case 88:
    case 89:
    case 90:
    case 91:
        _tutorialLayer->clearHighlightContainer();
        _buttonsEnabled = false;
        _scrollEnabled = false;
        return;
    default:
        // A talk that belongs to no lesson and has no case above simply hands the scene back to
        // the player.
        _buttonsEnabled = true;
        _scrollEnabled = true;
    }
}

// ---- After a level-up ----

void KioskScene::startLevelTutorial(int level) {
    // Levels 4, 7 and 10 store a key so that startVisit can resume them. Levels 2, 3 and 5 need
    // none, because chooseTutorialState finds them again through the done flags.
    switch (level) {
    case 2:
        if (!jetpackBought()) showJetpackTutorial();
        return;
    case 3:
        showFreeCatchingTutorial();
        return;
    case 4:
        for (const char* key :
             {"_homeLandZombieTutorialPlaying", "homelandfalse", "LEVEL_4_NO_FINISH", "LEVEL_4_UPGRADE_MACHINE"})
            setKvFlag(key, true);
        hideHudForTutorial();
        startConversation(69);
        return;
    case 5:
        showMachineUpgradeIntro();
        return;
    case 7:
        setKvFlag("LEVEL_7_TUTORIALS_START", true);
        hideHudForTutorial();
        startConversation(78);
        return;
    case 10:
        setKvFlag("LEVEL_10_TUTORIALS_START", true);
        hideHudForTutorial();
        startConversation(83);
        return;
    case 15:
        startChallengeTutorial();
        return;
    default:
        // Tested only for levels without a case of their own; if the leaderboard level matched one
        // of those above, that lesson would run instead.
        if (level == GameData::leaderboardMinLevel()) startCompetitionTutorial();
    }
}

// Does nothing once jjdibdsf28 is recorded or when there is no rank button to point at. The hint
// lasts until endCompetitionTutorial, which restores the display and stops the pulsing.
void KioskScene::startCompetitionTutorial() {
    if (GameData::getInstance()->hasDoneFlag("jjdibdsf28") || !_rankProgressButton) return;
    hideHudForTutorial();
    // A running action with this tag is stopped first, so that it cannot work against the hide
    // ratio and the position set by hand below.
    stopActionByTag(983);
    _uiHideRatio = 0;
    _rankProgressButton->setPosition(_rankButtonPosition);
    _rankProgressButton->setVisible(true);
    _giftButtonPosition = _giftButtonLowPosition;
    _scrollEnabled = false;
    if (auto* rank = buttonWithId(kRankButtonId)) {
        rank->enable();
        rank->startPulsing();
    }
    for (int row = 13; row <= 15; ++row)
        if (auto* button = buttonWithId(row)) button->disable();
    // The button's place on the screen is read only now, after it was moved to its shown position;
    // read earlier, it would send the arrow to the old place.
    if (_tutorialLayer) _tutorialLayer->showUiArrow(_rankProgressButton->convertToWorldSpace(gx::Vec2::ZERO), 2, 50);
    _competitionHintActive = true;
}

// Follows the same steps as the competition hint, with the challenge bar as the target and
// jjdibdsf30 as its done flag. The rank button is disabled so that the bar is the one to press.
void KioskScene::startChallengeTutorial() {
    if (GameData::getInstance()->hasDoneFlag("jjdibdsf30") || !_challengeProgressBar) return;
    hideHudForTutorial();
    if (auto* rank = buttonWithId(kRankButtonId)) rank->disable();
    _scrollEnabled = false;
    stopActionByTag(983);
    _uiHideRatio = 0;
    _challengeProgressBar->setPosition(_challengeBarPosition);
    _challengeProgressBar->setVisible(true);
    if (auto* bar = buttonWithId(kChallengeButtonId)) {
        bar->enable();
        bar->startPulsing();
    }
    if (_tutorialLayer && _challengeProgressBar->getButton())
        _tutorialLayer->showUiArrow(_challengeProgressBar->getButton()->convertToWorldSpace(gx::Vec2::ZERO), 3, 50);
    _challengeHintActive = true;
}

void KioskScene::endCompetitionTutorial() {
    _competitionHintActive = false;
    restoreHud();
    if (auto* rank = buttonWithId(kRankButtonId)) rank->stopPulsing();
}

void KioskScene::endChallengeTutorial() {
    _challengeHintActive = false;
    restoreHud();
    if (auto* bar = buttonWithId(kChallengeButtonId)) bar->stopPulsing();
}

// Chooses what the speech bubble should leave uncovered, trying the stand during the intro, then
// machine 1 in the feeding talk, then a mission board. The first box is the area to spare; the
// second, used for the machine only, is the part whose covering makes the bubble give way. An
// empty result sets no demand.
BubbleKeepClear KioskScene::lessonBubbleKeepClear() const {
    const gx::Size screen = getScreenSize();
    auto onScreen = [&screen](const gx::Rect& box) {
        // Cuts a box to the part on the screen: one reaching from -50 to 100 across becomes 0 to
        // 100. A box wholly outside becomes empty, which the callers test by its size.
        const float minX = std::max(box.getMinX(), 0.0f), maxX = std::min(box.getMaxX(), screen.width);
        const float minY = std::max(box.getMinY(), 0.0f), maxY = std::min(box.getMaxY(), screen.height);
        return maxX > minX && maxY > minY ? gx::Rect(minX, minY, maxX - minX, maxY - minY) : gx::Rect();
    };
    if (_introPlaying && _kioskGraphics && shownOnScreen(_kioskGraphics.get())) {
        // The first talk introduces the stand itself: a newcomer sees all of
        // it, the counter, the keeper and the roof, beside the bubble.
        // The box gives up its top few points: the bubble is placed with its
        // spike hanging under it and then turned to the speaker, so the
        // spike's room over the roof is left empty anyway, and so the
        // bubble fits between the roof and the top bar.
        constexpr float kSpikeRoom = 10;
        gx::Rect box = onScreen(shownPicturesBox(_kioskGraphics.get(), nullptr, 2));
        // A box lower than the spike's room shrinks to zero instead of going negative, and the
        // search then moves on to the boards.
        box.size.height -= std::min(kSpikeRoom, box.size.height);
        if (box.size.width > 0 && box.size.height > 0) return {box, gx::Rect()};
    }
    if (_zombieUsageTutorial && _zombieUsageFeedPending) {
        // The talk at the machines is about machine 1. On the wider windows
        // the bubble beside the guide reaches over the machine's side and
        // the machine still reads as itself; where it would reach over the
        // machine's middle (a low 4:3 window, whose bars leave the machine
        // the whole height between them) it makes way for all of it.
        if (ZombieMachine* machine = machineWithId(1); machine && shownOnScreen(machine->getBody())) {
            gx::Rect figure = shownPicturesBox(machine->getBody(), nullptr, 2);
            for (const gx::Node* count : {static_cast<const gx::Node*>(machine->getCoinsLabel()),
                                          static_cast<const gx::Node*>(machine->getProductsLabel())})
                if (count && shownOnScreen(count)) {
                    const gx::Rect box = shownPicturesBox(count, nullptr, 2);
                    // If the machine's body gave no box, the first count with a width starts the
                    // figure, so an empty rectangle is never joined in.
                    if (box.size.width > 0) figure = figure.size.width > 0 ? figure.unionWithRect(box) : box;
                }
            const gx::Rect box = onScreen(figure);
            // The second box is a strip two points wide down the middle: a machine from 200 to 400
            // across gets a strip from 299 to 301. A bubble over the side misses the strip and may
            // stay.
            if (box.size.width > 0) return {box, gx::Rect(box.getMidX() - 1, box.getMinY(), 2, box.size.height)};
        }
    }
    // The board beside the stand is tried before the heads-up one, and the first with a visible
    // area wins.
    for (const auto& board : {_missionBoard, _hudMissionBoard}) {
        if (!shownOnScreen(board.get())) continue;
        const gx::Rect box = onScreen(shownPicturesBox(board.get(), nullptr, 2));
        if (box.size.width > 0) return {box, gx::Rect()};
    }
    return {};
}

// Sets each car's visibility both ways on every call, so it has to be called again after the talk
// to bring hidden cars back. With no conversation running the cast is empty and every car is
// shown.
void KioskScene::keepCustomersFromBehindTheCast() {
    // The cast stands at the screen's sides over the road, where the queue
    // waits: a car half behind a man showed only its nose beside his hand
    // and read as a thing he held. Such a car stays out of sight while the
    // talk lasts; the queue keeps its places, and a car clear of the cast
    // shows as ever.
    std::vector<gx::Rect> cast;
    if (_tutorialLayer && _tutorialLayer->isConversationRunning())
        for (const auto* portrait : {&_tutorialLayer->getLeftPortrait(), &_tutorialLayer->getRightPortrait()})
            if (*portrait && (*portrait)->isVisible() && (*portrait)->getParent())
                cast.push_back(shownPicturesBox(portrait->get()));
    for (const auto& vehicle : _vehicles) {
        if (!vehicle) continue;
        bool behind = false;
        for (const gx::Rect& box : cast) behind = behind || box.intersectsRect(shownPicturesBox(vehicle.get()));
        vehicle->setVisible(!behind);
    }
}

// Hides the holders and not the boards, so the visibility the lessons give the boards themselves
// is left untouched. As with the cars, it must run again once the talk is over to show them.
void KioskScene::keepBoardsFromBehindTheCast() {
    // A portrait stands at the screen's side over the board beside the stand
    // and the heads-up board: the board's star and rows showed around the
    // guide's head like a crown and a sign on his shoulder. A board a
    // portrait stands over stays out of sight while the talk lasts; a board
    // clear of the cast (the guide on the other side) shows as ever.
    // Judged where each portrait comes to rest, so that a board does not
    // show and vanish as its portrait slides in.
    std::vector<gx::Rect> cast;
    const float width = getScreenSize().width;
    if (_tutorialLayer && _tutorialLayer->isConversationRunning()) {
        const std::pair<gx::Sprite*, float> sides[] = {{_tutorialLayer->getLeftPortrait().get(), 150},
                                                       {_tutorialLayer->getRightPortrait().get(), width - 150}};
        for (const auto& [portrait, restX] : sides) {
            if (!portrait || !portrait->isVisible() || !portrait->getParent()) continue;
            gx::Rect box = shownPicturesBox(portrait);
            // The box is shifted from where the portrait is now to where it will stop, 150 points
            // in from its side and at height 0. A left portrait still at -100 has its box moved
            // right by 250.
            box.origin.x += restX - portrait->getPositionX();
            box.origin.y -= portrait->getPositionY();
            cast.push_back(box);
        }
    }
    const std::pair<gx::Node*, gx::Node*> boards[] = {{_missionBoardHolder.get(), _missionBoard.get()},
                                                      {_hudMissionBoardHolder.get(), _hudMissionBoard.get()}};
    for (const auto& [holder, board] : boards) {
        if (!holder || !board) continue;
        bool behind = false;
        if (!cast.empty()) {
            const gx::Rect box = shownPicturesBox(board);
            for (const gx::Rect& figure : cast) behind = behind || figure.intersectsRect(box);
        }
        // With an empty cast the test stays false, so the holder is shown without its board being
        // measured.
        holder->setVisible(!behind);
    }
}
