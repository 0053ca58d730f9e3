/*
 * Shows the current challenge as a card and arranges buttons, titles and a countdown around it
 * according to the challenge's state. The popup compares that state with the last one shown on
 * every update and rebuilds the arrangement only when they differ. The card keeps its own texts
 * fresh and passes start, claim and change requests to the saved game data. Claims and changes are
 * finished in two steps: a flag is set when they begin, and the popup completes them when it is
 * maximized again. Until then the card's pending flags hold back its periodic text updates.
 */
#include "game/scenes/popups/PopupChallenge.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/level/hud/GameplayProgressBar.h"
#include "game/ui/widgets/NumberBackground.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/ScalableBgSprite.h"
#include "game/ui/widgets/TouchPointInfo.h"

#include <cmath>
#include <new>

namespace {

std::string text(const char* key) {
    return TextManager::getInstance()->getText(key);
}

void playSound(const char* file) {
    SoundPlayer::getInstance()->playEffect(file, 1.0f);
}

} // namespace

// ---- card ----------------------------------------------------------------------

std::shared_ptr<ChallengeItem> ChallengeItem::create(const std::shared_ptr<GameDataForChallengeItem>& challenge,
                                                     const std::shared_ptr<gx::Node>& fill,
                                                     const std::shared_ptr<gx::Node>& gradient,
                                                     const std::shared_ptr<gx::Node>& border) {
    auto* object = new (std::nothrow) qm_node_allocator<ChallengeItem>();
    if (!object) return nullptr;
    std::shared_ptr<ChallengeItem> held = qm_node_allocator<ChallengeItem>::wrap(object);
    object->retain();
    object->autorelease();
    if (!held->initWithChallenge(challenge, fill, gradient, border)) return nullptr;
    return held;
}

bool ChallengeItem::initWithChallenge(const std::shared_ptr<GameDataForChallengeItem>& challenge,
                                      const std::shared_ptr<gx::Node>& fill, const std::shared_ptr<gx::Node>& gradient,
                                      const std::shared_ptr<gx::Node>& border) {
    _challenge = challenge;
    if (!gx::Node::init()) return false;
    // The three layers are kept but not added as children, so moving, hiding or fading the card
    // does not reach them. The methods below, and the popup's init, therefore treat each layer
    // separately.
    _layers[0] = fill;
    _layers[1] = gradient;
    _layers[2] = border;
    for (auto& layer : _layers) {
        if (!layer) continue;
        layer->setContentSize(gx::Size(430, 310));
        // A scalable box needs its own setSize besides the content size; other node types get only
        // the content size.
        if (auto* box = dynamic_cast<ScalableBgSprite*>(layer.get())) box->setSize(430, 310);
        QMUtils::setCascadeOpacityRecursive(layer.get(), true);
    }
    _progressBar = GameplayProgressBar::create(_challenge, 2, false);
    if (_progressBar) {
        _progressBar->setPosition(gx::Vec2(0, -76));
        addChild(_progressBar);
    }
    _shine = QMUtils::createSpriteWithScale("gameplay_end_plutonium_shine.png", gx::Vec2(0, 130), 1.35f);
    if (_shine) addChild(_shine);
    _pointer = QMUtils::createSpriteAtPosition("challenge_pointer_icon_big.png", gx::Vec2(0, 130));
    if (_pointer) {
        addChild(_pointer);
        // The pointer swings between -2 and 2 degrees, one second each way, for as long as the
        // card exists.
        _pointer->runAction(gx::RepeatForever::create(
            gx::Sequence::create(gx::EaseSineInOut::create(gx::RotateTo::create(1.0f, -2.0f)),
                                 gx::EaseSineInOut::create(gx::RotateTo::create(1.0f, 2.0f)), nullptr)));
    }
    // Must be set before updateTexts runs at the end of this method, which centres the text block
    // on it. The label positions given below are only provisional.
    textCentreY = 30;
    _title = TextContainer::create("", 0, true, 1, 0, 0.5f, 400);
    if (_title) {
        _title->setPosition(gx::Vec2(0, 114));
        addChild(_title);
    }
    _description = TextContainer::createMultiline("", 3, false, 1, 0, 0.3f, 400);
    if (_description) {
        _description->setPosition(gx::Vec2(0, 76));
        addChild(_description);
    }
    // Runs after the children are added, because the recursive call can only reach nodes already
    // in the tree. It lets a fade of the card carry over to its labels, bar and sprites.
    QMUtils::setCascadeOpacityRecursive(this, true);
    updateTexts();
    return true;
}

void ChallengeItem::updateTexts() {
    if (!_challenge || !_title || !_description) return;
    _title->setText(GameData::challengeTitle(*_challenge));
    _description->setText(GameData::challengeDescription(*_challenge));
    // Text heights are multiplied by the label scale to get the space the text really takes up in
    // the card.
    const float hT = _title->getTextHeight() * _title->getScale();
    const float hD = _description->getTextHeight() * _description->getScale();
    // Both labels are placed by their top edge with a gap of 4. For heights 30 and 50 the title
    // goes to 30 + 84 / 2 = 72 and the description to 72 - 30 - 4 = 38, so the block spans 72 to
    // -12 and is centred on 30.
    const float titleY = textCentreY + (hT + hD + 4) / 2;
    _title->setPosition(gx::Vec2(0, titleY));
    _description->setPosition(gx::Vec2(0, titleY - hT - 4));
}

void ChallengeItem::update(float) {
    // Texts are refreshed on every fifth call only. The counter comes first in the condition, so
    // it goes on counting while a claim or change is pending.
    if (++_frames % 5 != 0 || claimPending || changePending) return;
    updateTexts();
}

float ChallengeItem::hideItem(bool atOnce) {
    // Returns the seconds until the card is gone, which the popup uses as the delay before the
    // titles. The flag is set when the fade starts, so a second call during the fade returns 0.
    if (cardHidden) return 0;
    cardHidden = true;
    if (atOnce) {
        onItemHidden();
        return 0;
    }
    // Builds a new sequence for each call, as the card and its layers each run their own: half a
    // second of waiting, then half a second of fading.
    auto fade = [] {
        return gx::Sequence::create(gx::DelayTime::create(0.5f), gx::EaseSineIn::create(gx::FadeTo::create(0.5f, 0)),
                                    nullptr);
    };
    runAction(fade());
    for (auto& layer : _layers)
        if (layer) layer->runAction(fade());
    // The delay of 1.0 equals the 0.5 + 0.5 of the fade, so the nodes are made invisible just as
    // they reach opacity 0.
    runAction(
        gx::Sequence::create(gx::DelayTime::create(1.0f), gx::CallFunc::create([this] { onItemHidden(); }), nullptr));
    return 1;
}

void ChallengeItem::onItemHidden() {
    setVisible(false);
    // The opacity is cleared too, because after an immediate hide no fade has done so, and
    // showItem's fade has to start from 0.
    setOpacity(0);
    for (auto& layer : _layers) {
        if (!layer) continue;
        layer->setVisible(false);
        layer->setOpacity(0);
    }
}

float ChallengeItem::showItem(bool atOnce) {
    if (!cardHidden) return 0;
    cardHidden = false;
    // Nodes are made visible before any fade, since a fade on an invisible node would not be seen.
    setVisible(true);
    for (auto& layer : _layers)
        if (layer) layer->setVisible(true);
    if (atOnce) {
        setOpacity(255);
        for (auto& layer : _layers)
            if (layer) layer->setOpacity(255);
        return 0;
    }
    auto fade = [] {
        return gx::Sequence::create(gx::DelayTime::create(0.5f), gx::EaseSineIn::create(gx::FadeTo::create(0.5f, 255)),
                                    nullptr);
    };
    runAction(fade());
    for (auto& layer : _layers)
        if (layer) layer->runAction(fade());
    return 1;
}

void ChallengeItem::activate() {
    playSound("_challenge_activation.aifc");
    GameData::getInstance()->startChallenge(_challenge);
    // Only the texts change here. The popup's buttons follow on its next update, when it notices a
    // different state.
    updateTexts();
}

void ChallengeItem::claimReward() {
    // While this is set, updateAppearance leaves the arrangement alone, so the claimed look does
    // not appear until maximizePopup clears it.
    claimPending = true;
    GameData::getInstance()->claimChallengeReward(_challenge);
    if (_progressBar) _progressBar->setChallenge(_challenge);
    updateTexts();
}

void ChallengeItem::prepareChange() {
    // The bar's refresh is stopped and changePending set before the data changes, so neither the
    // bar's own refresh nor the periodic text update shows the new challenge early.
    // applyChangedChallenge undoes both.
    if (_progressBar) _progressBar->setChallengeRefreshEnabled(false);
    changePending = true;
    GameData::getInstance()->changeChallenge(_challenge);
}

void ChallengeItem::applyChangedChallenge() {
    if (_progressBar) {
        _progressBar->setChallengeRefreshEnabled(true);
        _progressBar->setChallenge(_challenge);
    }
    changePending = false;
    updateTexts();
}

// ---- popup ----------------------------------------------------------------------

std::shared_ptr<PopupChallenge> PopupChallenge::create(const std::shared_ptr<TutorialLayer>& tutorialLayer) {
    auto popup = qm_node_allocator<PopupChallenge>::create();
    // The tutorial layer is assigned after the allocator's create has returned, so nothing that
    // runs inside that call can rely on it. It may also be null, which the later uses check.
    if (popup) popup->_tutorialLayer = tutorialLayer;
    return popup;
}

PopupChallenge::~PopupChallenge() {
    if (_frame) _frame->cleanup();
}

std::shared_ptr<ButtonGraphics> PopupChallenge::makeButton(int type, int subId, const gx::Vec2& at) {
    auto button = ButtonGraphics::create(type);
    auto record = ButtonData::create();
    if (!button || !record) return nullptr;
    button->setPosition(at);
    button->setVisible(false);
    // The button goes straight into _frame, which is not checked, so this may be called only once
    // PopupController::init has succeeded. The button starts hidden and updateAppearance decides
    // when it shows.
    _frame->addChild(button.get());
    // All three buttons share one button id, so buttonClicked tells them apart by the sub id.
    record->setup(button->touchRect, button, button->root, kActionButtonId, subId);
    record->activeOutsideFrame = subId == kAcceptSubId;
    addButtonData(record);
    if (subId == kAcceptSubId) _acceptData = record;
    if (subId == kClaimSubId) _claimData = record;
    if (subId == kChangeSubId) _changeData = record;
    return button;
}

bool PopupChallenge::init() {
    _popupType = kPopupType;
    _popupSize = gx::Size(700, 610);
    _offset = gx::Vec2(0, -20);
    // Scale 1 corresponds to a screen 768 high, so a height of 1536 gives 2. Device type 2
    // replaces this value and the offset.
    _uiScale = getScreenSize().height / 768.0f;
    if (getDeviceType() == 2) {
        _uiScale = getUIScale() * 0.9f;
        _offset = gx::Vec2(0, -26);
    }
    _titleText = "";
    // The size, offset, scale and title are filled in before the base init, so that it finds them
    // set.
    if (!PopupController::init()) return false;
    const float w = _popupSize.width, h = _popupSize.height;
    auto competition = GameData::getInstance()->getCompetitionInfo();
    currentChallenge = competition ? competition->currentChallenge : nullptr;
    // With no competition or no current challenge there is nothing to display, and init fails.
    if (!currentChallenge) {
        gx::logAt(gx::LogLevel::Warning, "challenge: no current challenge to show");
        return false;
    }
    if (auto bg = QMUtils::createSpriteAtPosition("challenge_headline_bg.png", gx::Vec2(0, h / 2 - 40)))
        _frame->addChild(bg.get());
    if (auto headline = QMUtils::createSpriteAtPosition("challenge_headline.png", gx::Vec2(0, h / 2 - 100)))
        _frame->addChild(headline.get());

    const float cardY = -40;
    std::shared_ptr<ScalableBgSprite> layers[3];
    // The order matches the fill, gradient and border parameters of ChallengeItem::create. The
    // size of 100 is provisional, as the card resizes each layer to 430 by 310.
    const int styles[3] = {1, 3, 2};
    for (int i = 0; i < 3; ++i) layers[i] = createBoxLayer(styles[i], gx::Vec2(0, 0), 100, 100, -1);
    challengeItem = ChallengeItem::create(currentChallenge, layers[0], layers[1], layers[2]);
    if (!challengeItem) return false;
    challengeItem->setPosition(gx::Vec2(0, cardY));
    _frame->addChild(challengeItem.get());
    // The layers are not children of the card, so they have to be moved to the same spot by hand.
    for (auto& layer : layers)
        if (layer) layer->setPosition(gx::Vec2(0, cardY));

    auto title = [this](const char* frame, const gx::Vec2& at, float rotation) {
        auto sprite = QMUtils::createSpriteAtPosition(frame, at);
        if (!sprite) return sprite;
        sprite->setRotation(rotation);
        _frame->addChild(sprite.get());
        return sprite;
    };
    _completed1 = title("challenge_completed_title_line_1.png", gx::Vec2(0, 80), 0);
    _completed2 = title("challenge_completed_title_line_2.png", gx::Vec2(0, 0), 0);
    _failed1 = title("challenge_failed_title_line_1.png", gx::Vec2(0, 72), 1.3f);
    _failed2 = title("challenge_failed_title_line_2.png", gx::Vec2(0, 0), -3.6f);

    timerNode = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    if (timerNode) {
        timerNode->setPosition(gx::Vec2(0, -120));
        _frame->addChild(timerNode.get());
        if (auto label = TextContainer::create(text("TEXT_CHALLENGE_TIMER_TEXT"), 3, true, 1, 1, 0.45f, 260))
            timerNode->addChild(label.get());
        auto number = NumberBackground::create(8, 1, 240);
        if (number) {
            number->setPosition(gx::Vec2(0, -40));
            timerNode->addChild(number.get());
        }
        _countdown = TextContainer::create("", 0, false, 1, 1, 0.45f, 240);
        if (_countdown) {
            _countdown->setPosition(gx::Vec2(0, -40));
            timerNode->addChild(_countdown.get());
        }
    }
    activeNode = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    if (activeNode) {
        activeNode->setPosition(gx::Vec2(0, -250));
        _frame->addChild(activeNode.get());
        if (auto note =
                TextContainer::create(text("TEXT_CHALLENGE_CHALLENGE_IS_ACTIVE"), 0, true, 1, 1, 0.45f, w - 40)) {
            note->setPosition(gx::Vec2(0, -20));
            activeNode->addChild(note.get());
        }
        if (auto check = QMUtils::createSpriteAtPosition("check_mark.png", gx::Vec2(0, 16)))
            activeNode->addChild(check.get());
    }
    // With cardY at -40, Accept lands at y -270, Claim at -190 and Change at 100, beside the top
    // of the card.
    _acceptButton = makeButton(25, kAcceptSubId, gx::Vec2(0, cardY - 230));
    _claimButton = makeButton(27, kClaimSubId, gx::Vec2(0, cardY - 150));
    // Claim pulses from the start, even while hidden, whereas Accept begins to pulse only on the
    // first opening, in animatedIn.
    if (_claimData) _claimData->startPulsing();
    _changeButton = makeButton(28, kChangeSubId, gx::Vec2(200, cardY + 140));
    _infoButton = addButton(36, kInfoButtonId);
    if (_infoButton) _infoButton->setPosition(gx::Vec2(56 - w / 2, h / 2 - 100));
    // Comes last, because it switches the visibility of the nodes created above.
    updateAppearance();
    return true;
}

void PopupChallenge::update(float dt) {
    PopupController::update(dt);
    updateAppearance();
}

void PopupChallenge::updateAppearance() {
    // The countdown is refreshed on every call, ahead of the early return that skips the rest
    // while the state is unchanged. The cast drops the fraction, so 59.9 seconds reads as 59.
    if (_countdown) {
        const double left = GameData::getInstance()->getSecondsUntilNewChallenges();
        _countdown->setText(formatTimeWithStyle(static_cast<int>(left), 5));
    }
    if (!currentChallenge || !challengeItem) return;
    if (challengeItem->isClaimPending() || currentChallenge->state == shownState) return;
    shownState = currentChallenge->state;
    // Everything that depends on the state is hidden first, so each case below lists only what it
    // shows.
    for (gx::Node* node : std::initializer_list<gx::Node*>{_acceptButton.get(), _changeButton.get(), _claimButton.get(),
                                                           activeNode.get(), timerNode.get(), _completed1.get(),
                                                           _completed2.get(), _failed1.get(), _failed2.get()})
        if (node) node->setVisible(false);
    auto show = [](const auto& node) {
        if (node) node->setVisible(true);
    };
    const auto data = GameData::getInstance();
    switch (shownState) {
    case 0:
        show(_acceptButton);
        show(_changeButton);
        // Brings the card back at once if an earlier result had hidden it; showItem does nothing
        // when the card is already visible.
        challengeItem->showItem(true);
        break;
    case 1:
        show(_acceptButton);
        show(_changeButton);
        break;
    case 2:
        // The claimed case is tested before resultShown, since both can be true and a claimed
        // reward must lead to the countdown, not back to the claim button.
        if (currentChallenge->rewardClaimed) {
            show(timerNode);
            challengeItem->hideItem(true);
            show(_completed1);
            show(_completed2);
        } else if (currentChallenge->resultShown) {
            challengeItem->hideItem(true);
            animateCompleteScreenIn(true);
        } else {
            // The result is marked when the animation starts, not when it ends. A later pass that
            // finds resultShown set goes straight to the finished screen.
            data->markChallengeResultShown();
            // hideItem returns 1 when it starts a fade, so the titles wait for the card to go. If
            // the card is already hidden it returns 0 and they start without that wait.
            scheduleOnce(challengeItem->hideItem(false), true);
        }
        break;
    case 3:
        if (currentChallenge->resultShown) {
            challengeItem->hideItem(true);
            animateFailScreenIn(true);
        } else {
            data->markChallengeResultShown();
            scheduleOnce(challengeItem->hideItem(false), false);
        }
        break;
    case 4:
        show(activeNode);
        break;
    default:
        break;
    }
    // Runs after the switch so that a lock overrides the Change button shown in states 0 and 1. It
    // is evaluated only when the arrangement is rebuilt.
    if (currentChallenge->changeLocked && _changeButton) _changeButton->setVisible(false);
}

void PopupChallenge::scheduleOnce(float delay, bool complete) {
    // The weak pointer lets the popup be destroyed during the delay, in which case the callback
    // does nothing. shared_from_this needs a shared_ptr that already owns the popup, even during
    // init, which gets here through updateAppearance when a result has not been shown yet.
    std::weak_ptr<PopupController> weak = shared_from_this();
    runAction(gx::Sequence::create(gx::DelayTime::create(delay), gx::CallFunc::create([weak, complete] {
                                       auto self = std::static_pointer_cast<PopupChallenge>(weak.lock());
                                       if (!self) return;
                                       if (complete)
                                           self->animateCompleteScreenIn(false);
                                       else
                                           self->animateFailScreenIn(false);
                                   }),
                                   nullptr));
}

void PopupChallenge::animateTitlesIn(const std::shared_ptr<gx::Sprite>& first,
                                     const std::shared_ptr<gx::Sprite>& second,
                                     const std::shared_ptr<gx::Node>& closing) {
    // Grows the title to 1.2 times its scale in 0.25 seconds and settles it back in 0.15 while it
    // fades in. A title at scale 0.5 peaks at 0.6.
    auto pop = [](float s) {
        return gx::Spawn::create(gx::Sequence::create(gx::EaseSineOut::create(gx::ScaleTo::create(0.25f, 1.2f * s)),
                                                      gx::EaseSineInOut::create(gx::ScaleTo::create(0.15f, s)),
                                                      nullptr),
                                 gx::FadeTo::create(0.1f, 255), nullptr);
    };
    std::weak_ptr<gx::Node> revealed = closing;
    if (first) {
        // The final scale has to be read before it is overwritten with 0.3, because pop uses it as
        // its target.
        const float s = first->getScale();
        first->setScale(0.3f);
        first->setOpacity(0);
        // The closing node appears when the first title has settled, after 0.4 seconds. Its
        // opacity is set to 0 before it becomes visible, so it does not flash at full strength
        // ahead of its fade.
        first->runAction(gx::Sequence::create(pop(s), gx::CallFunc::create([revealed] {
                                                  auto node = revealed.lock();
                                                  if (!node) return;
                                                  QMUtils::setCascadeOpacityRecursive(node.get(), true);
                                                  node->setOpacity(0);
                                                  node->setVisible(true);
                                                  node->runAction(gx::FadeTo::create(0.15f, 255));
                                              }),
                                              nullptr));
    }
    if (second) {
        const float s = second->getScale();
        second->setScale(0.3f);
        second->setOpacity(0);
        // Starts 0.1 seconds after the first title and so settles at 0.5 seconds, while the
        // closing node is still fading in.
        second->runAction(gx::Sequence::create(gx::DelayTime::create(0.1f), pop(s), nullptr));
    }
}

void PopupChallenge::animateCompleteScreenIn(bool atOnce) {
    if (_completed1) _completed1->setVisible(true);
    if (_completed2) _completed2->setVisible(true);
    if (atOnce) {
        // Without an animation there is no sequence to reveal the claim button, so it is shown
        // directly and no sound plays.
        if (_claimButton) _claimButton->setVisible(true);
        return;
    }
    playSound("_challenge_complete.aifc");
    animateTitlesIn(_completed1, _completed2, _claimButton);
}

void PopupChallenge::animateFailScreenIn(bool atOnce) {
    if (_failed1) _failed1->setVisible(true);
    if (_failed2) _failed2->setVisible(true);
    if (atOnce) {
        // A failed challenge ends with the countdown to new challenges, where a completed one ends
        // with the claim button.
        if (timerNode) timerNode->setVisible(true);
        return;
    }
    playSound("_challenge_failed.aifc");
    animateTitlesIn(_failed1, _failed2, timerNode);
}

void PopupChallenge::buttonClicked(int buttonId, const std::shared_ptr<TouchPointInfo>& touch,
                                   const std::shared_ptr<ButtonData>& button) {
    const int subId = button ? button->subId : 0;
    if (subId == kChangeSubId) {
        // Only announces the wish and minimizes the popup. The challenge itself changes when
        // markChallengeChanged is called.
        QMUtils::dispatchCustomEvent("CHALLENGE_CHANGE", this);
        minimizePopup();
    } else if (subId == kClaimSubId) {
        // Remembered until maximizePopup, which plays the claim sound and brings up the claimed
        // screen.
        rewardClaimed = true;
        QMUtils::dispatchCustomEvent("CHALLENGE_REWARD_CLAIMED", this);
        if (challengeItem) challengeItem->claimReward();
    } else if (subId == kAcceptSubId) {
        if (challengeItem) challengeItem->activate();
    } else if (buttonId == kInfoButtonId) {
        // The touch that closed an open bubble opens no new one.
        const bool closedAHint = touch && touch->handled;
        if (!closedAHint && _infoButton)
            showHintBubbleKind4(text("TEXT_CHALLENGE_CONCEPT_DESCRIPTION"),
                                _infoButton->getParent()->convertToWorldSpace(_infoButton->getPosition()) +
                                    gx::Vec2(50, 0));
    }
}

void PopupChallenge::markChallengeChanged() {
    // The data changes now, but the card keeps its old content until maximizedPopup sees the flag.
    if (challengeItem) challengeItem->prepareChange();
    challengeChanged = true;
}

void PopupChallenge::maximizedPopup() {
    if (!challengeChanged) return;
    // Cleared first, so one change is applied once and later maximizing leaves the card alone.
    challengeChanged = false;
    if (challengeItem) challengeItem->applyChangedChallenge();
}

void PopupChallenge::maximizePopup() {
    PopupController::maximizePopup();
    if (rewardClaimed) {
        playSound("_challenge_reward_claimed.aifc");
        rewardClaimed = false;
        if (challengeItem) {
            // Has to happen before updateAppearance below, which returns early while a claim is
            // pending.
            challengeItem->clearClaimPending();
            challengeItem->updateTexts();
        }
        // Forces a rebuild even if the state is still 2, because only rewardClaimed may have
        // changed. The claimed branch then replaces the claim button with the countdown.
        shownState = -1;
        updateAppearance();
        const auto data = GameData::getInstance();
        if (!data->hasDoneFlag("jjdibdsf32")) {
            // The flag is stored before the conversation starts and even without a tutorial layer,
            // so this step happens only once per save.
            data->addDoneFlag("jjdibdsf32");
            if (_tutorialLayer) _tutorialLayer->startConversation(26);
        }
    }
}

void PopupChallenge::animatedIn() {
    PopupController::animatedIn();
    const auto data = GameData::getInstance();
    // On the first opening only, the introductory conversation starts and the Accept button begins
    // to pulse.
    if (!data->hasDoneFlag("jjdibdsf30")) {
        data->addDoneFlag("jjdibdsf30");
        if (_tutorialLayer) _tutorialLayer->startConversation(24);
        if (_acceptData) _acceptData->startPulsing();
    }
}
