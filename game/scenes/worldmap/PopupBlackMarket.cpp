/*
 * Runs the black market shop: it draws a list of offers from a catalogue, shows each as a card,
 * sells them for premium currency or coins, and redraws the list when its timer runs out or the
 * player pays. The list lives in GameDataNew::blackMarketOffers, not in the popup, so a card is
 * just an index into it and is also the id of its buy button. generateOffers() fills and saves the
 * list, and buildOfferCards() must follow to show it. Purchases answer later through callbacks
 * that hold the popup weakly, since it may be closed by then. deliverOrder() settles premium
 * orders without a popup.
 */
#include "game/scenes/worldmap/PopupBlackMarket.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "game/services/analytics/AnalyticsTracker.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/ShellServices.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/data/save/OrdersAndRanks.h"
#include "game/core/shell/DebugVariables.h"
#include "game/services/online/BlackMarkeData.h"
#include "game/services/online/GameDataNew.h"
#include "game/services/online/NetDataMgr.h"
#include "game/ui/popups/PopupTexts.h"
#include "game/scenes/popups/PopupZombieConjure.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/ScalableBgSprite.h"

#include <cmath>
#include <cstdlib>

namespace {

// |rand()| mod n from the game's one generator; n must be positive.
int randomBelow(int n) {
    // The result lies in 0..n-1, so randomBelow(10) gives 0 to 9; with n at 0 the remainder is
    // undefined, which is why callers check for an empty list or a zero total first.
    return std::abs(std::rand()) % n;
}

// Three products for each part in turn, ordered by tier; partOfferProductId() computes its index
// from this layout, so the order of entries must stay.
const char* const kPartProducts[12] = {"product0087", "product0088", "product0089", "product0090",
                                       "product0091", "product0092", "product0093", "product0094",
                                       "product0095", "product0096", "product0097", "product0098"};

// An offer that cannot be bought: what a card shows when its group has no
// candidate to give (a short table, or nothing the player may be offered).
std::shared_ptr<BlackMarkeData> emptyOffer() {
    // Marked as bought, the offer is drawn with the sold graphics and buyOffer() ignores it. It
    // still takes a place in the list, which matters because redrawIfDue() draws again whenever
    // the list is short.
    auto offer = BlackMarkeData::create();
    offer->isGet = true;
    return offer;
}

// Offers are copies because they are changed after the draw: isGet, subType, num and ProductId are
// written on them, and writing to the catalogue row itself would alter later draws.
std::shared_ptr<BlackMarkeData> copyOf(const std::shared_ptr<BlackMarkeData>& row) {
    auto offer = BlackMarkeData::create();
    offer->copyFrom(row);
    offer->pos = 0;
    return offer;
}

// A null offer counts as no accessory, so drawForLowerCard() can pass a failed draw straight
// through this test.
bool isAccessoryOffer(const std::shared_ptr<BlackMarkeData>& offer) {
    return offer && offer->type == 3;
}

// The offer on card `index` of the current list, or null.
std::shared_ptr<BlackMarkeData> offerAt(int index) {
    // The index may come from a button id or a stored order, so anything outside the current list
    // gives null instead of reading past its end.
    const auto& offers = GameDataNew::getInstance()->blackMarketOffers;
    if (index < 0 || static_cast<size_t>(index) >= offers.size()) return nullptr;
    return offers[static_cast<size_t>(index)];
}

} // namespace

PopupBlackMarket::PopupBlackMarket(std::shared_ptr<TutorialLayer> tutorialLayer)
    : _tutorialLayer(std::move(tutorialLayer)) {}

PopupBlackMarket::~PopupBlackMarket() = default;

std::shared_ptr<PopupBlackMarket> PopupBlackMarket::create(const std::shared_ptr<TutorialLayer>& tutorialLayer) {
    return qm_node_allocator<PopupBlackMarket>::create(tutorialLayer);
}

// Part runs from 1 to 4 and tier from 0 to 2; anything else gives an empty string. Part 2 at tier
// 1 is index (2 - 1) * 3 + 1 = 4, which is product0091. offerPaidBy() runs through the same pairs
// to turn a product back into its part and tier.
std::string PopupBlackMarket::partOfferProductId(int part, int tier) {
    if (part < 1 || part > 4 || tier < 0 || tier > 2) return "";
    return kPartProducts[(part - 1) * 3 + tier];
}

// The price climbs with the refreshes already counted: 2, 5, 10 and 15 for counts 0 to 3, then 20
// from the fourth on. A negative count is priced as 0.
int PopupBlackMarket::refreshPriceForCount(int count) {
    static const int kPrices[] = {2, 5, 10, 15};
    if (count < 0) count = 0;
    return count < 4 ? kPrices[count] : 20;
}

bool PopupBlackMarket::init() {
    _popupType = kPopupType;
    _popupSize = gx::Size(716, 576);
    // The layout is made for a height of 768: a screen 768 high gives scale 1, one 1536 high gives
    // 2. The compact setting and the phone case below replace this value, and the compact setting
    // wins over the phone.
    _uiScale = getScreenSize().height / 768.0f;
    _offset = gx::Vec2(0, -20);
    const bool phone = getDeviceType() == 2;
    if (DebugVariables::getInstance()->compactPopups) {
        _uiScale = 0.85f;
        _offset = gx::Vec2(0, 0);
    } else if (phone) {
        _uiScale = getUIScale() * 0.9f;
        _offset = gx::Vec2(0, -26);
    }
    if (!PopupController::init()) return false;

    auto data = GameData::getInstance();
    _miscData = data->getMiscData();
    // Every card picture, label and button goes into this one node, so a redraw can clear the
    // cards without touching the title or the refresh bar, which hang on the frame.
    _offerContainer = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    if (!_offerContainer) return false;
    _offerContainer->setAnchorPoint(gx::Vec2(0, 0));
    _frame->addChild(_offerContainer.get());

    // The title ribbon grows in after a moment.
    const float h = _popupSize.height;
    if (auto holder = QMUtils::createSpriteWithAnchor("empty_popup.png", gx::Vec2(0, h / 2 - 5), gx::Vec2(0, 0), 1)) {
        holder->setScale(0);
        _frame->addChild(holder.get());
        if (auto ribbon = QMUtils::createSpriteFromFrame("levelup_title_bg.png")) {
            ribbon->setScaleX(1.2f);
            holder->addChild(ribbon.get());
            if (auto title = QMUtils::createSpriteFromFrame("popup_title_black_market.png")) {
                const gx::Size size = ribbon->getContentSize();
                title->setPosition(gx::Vec2(size.width / 2, size.height / 2 + 10));
                ribbon->addChild(title.get());
            }
        }
        // The ribbon starts at scale 0, waits a quarter of a second and grows for half a second;
        // the back easing carries it a little past its final size before it settles.
        holder->runAction(gx::Sequence::create(gx::DelayTime::create(0.25f),
                                               gx::EaseBackOut::create(gx::ScaleTo::create(0.5f, phone ? 0.8f : 1.0f)),
                                               nullptr));
    }

    // The refresh bar: countdown, caption and the paid refresh.
    _refreshCount = data->getBlackMarketCounter();
    // This first value is replaced when buildOfferCards() reads the counter again and puts the
    // price label on the button.
    _refreshPrice = refreshPriceForCount(_refreshCount);
    if (auto box = createBoxLayer(4, gx::Vec2(0, -230), 550, 70, -1)) {
        // The box is taken off its parent and put on the frame instead; passing false keeps its
        // running actions and schedules through the move.
        box->removeFromParentAndCleanup(false);
        _frame->addChild(box.get());
        const gx::Vec2 middle(box->getContentSize().width / 2, box->getContentSize().height / 2);
        // The zeros hold the place until the first update() writes the real time left.
        _countdownLabel = makeLabel(formatTextKey("TEXT_BLACK_MARKET_UPDATE_2", {0, 0, 0}));
        if (_countdownLabel) {
            _countdownLabel->setPosition(middle + gx::Vec2(-100, 0));
            box->addChild(_countdownLabel.get());
        }
        if (auto caption = makeLabel(TextManager::getInstance()->getText("TEXT_BLACK_MARKET_UPDATE"))) {
            caption->setPosition(middle + gx::Vec2(90, 0));
            box->addChild(caption.get());
        }
        _refreshButton = ButtonGraphics::create(174);
        if (_refreshButton) {
            _refreshButton->setAnchorPoint(gx::Vec2(0, 0));
            _refreshButton->setPosition(middle + gx::Vec2(210, 0));
            box->addChild(_refreshButton.get());
            if (auto icon = QMUtils::createSpriteWithScale("premium_amount_icon_currency.png", gx::Vec2(20, 0), 0.5f))
                _refreshButton->addChild(icon.get());
            if (auto button = ButtonData::create()) {
                button->setupWithRect(_refreshButton->touchRect, _refreshButton, _refreshButton->root,
                                      kRefreshButtonId);
                addButtonData(button);
            }
        }
    }

    // The level has to be read before any draw, because isEligible() compares it with each row's
    // required level. The saved offers have to be loaded before redrawIfDue(), which would take an
    // unloaded list for a short one and replace it.
    _playerLevel = data->getPlayerLevel();
    GameDataNew::getInstance()->loadBlackMarketOffers();
    // When redrawIfDue() draws a new list it also builds the cards, so they are built here just
    // for a list that is kept.
    if (!redrawIfDue()) buildOfferCards();
    scheduleUpdate();
    return true;
}

std::shared_ptr<TextContainer> PopupBlackMarket::makeLabel(const std::string& text) const {
    return TextContainer::create(text, 11, false, 1, 1, 0.35f, 0);
}

// Returns true if a new list was drawn and shown. The counter is cleared before buildOfferCards()
// reads it, so the refresh button shows the price for the cleared count.
bool PopupBlackMarket::redrawIfDue() {
    // The timed refresh is moved on whenever it is found due, so it is asked
    // first; a list short of six is drawn anew too.
    const bool due = GameData::getInstance()->advanceBlackMarketRefresh();
    // This runs on every update, so a list that stayed short would be redrawn each frame.
    // createOffer() avoids that by handing back a sold placeholder when it finds no candidate.
    if (!due && GameDataNew::getInstance()->blackMarketOffers.size() >= kCardCount) return false;
    GameData::getInstance()->clearBlackMarketCounter();
    generateOffers();
    buildOfferCards();
    return true;
}

// The redraw check comes first so that the countdown is worked out from the refresh time as it
// stands after a due refresh has been moved on.
void PopupBlackMarket::update(float dt) {
    redrawIfDue();
    // Without misc data, or with a stamp that cannot be parsed, the time is -1 and the countdown
    // shows zero.
    const time_t due = _miscData ? GameData::parseDateText(_miscData->blackMarketRefreshStamp) : -1;
    long long left = due >= 0 ? static_cast<long long>(due) - static_cast<long long>(getDeviceTime()) : 0;
    if (left < 0) left = 0;
    // 7384 seconds left, for example, give 7384 / 3600 = 2 hours; the remaining 184 seconds give 3
    // minutes and 4 seconds.
    _hoursLeft = static_cast<int>(left / 3600);
    _minutesLeft = static_cast<int>(left % 3600 / 60);
    _secondsLeft = static_cast<int>(left % 3600 % 60);
    if (_countdownLabel)
        _countdownLabel->setText(formatTextKey("TEXT_BLACK_MARKET_UPDATE_2", {_hoursLeft, _minutesLeft, _secondsLeft}));
    PopupController::update(dt);
}

// --- the draw ----------------------------------------------------------------------

void PopupBlackMarket::generateOffers() {
    if (_offerContainer) _offerContainer->removeAllChildren();
    auto online = GameDataNew::getInstance();
    online->loadBlackMarketCatalogue();
    // The list is emptied first and then filled in card order, because drawForLowerCard() looks
    // through the offers already pushed to avoid showing an accessory twice. It is saved once,
    // when complete.
    online->blackMarketOffers.clear();
    for (int card = 0; card < kCardCount; ++card) online->blackMarketOffers.push_back(createOffer(card));
    online->saveBlackMarketOffers();
}

// Decides whether a catalogue row may be offered to this player. The flag picks the rule:
// accessories for the lower cards, equipment for card 2. A row whose key names neither is judged
// by player level alone.
bool PopupBlackMarket::isEligible(const std::shared_ptr<BlackMarkeData>& row, bool accessoryRule) const {
    auto data = GameData::getInstance();
    if (accessoryRule) {
        const int accessory = GameData::accessoryIdForKey(row->stringId);
        if (accessory != 0) {
            const auto record = data->getAccessoryData(accessory);
            // An accessory is offered until it is owned; having no record counts as not owned. Its
            // level requirement is not looked at.
            return !(record && record->owned);
        }
    } else {
        const int equipment = GameData::gunForOfferKey(row->stringId);
        // The value -3 means the key names no equipment. For a key that does, the row qualifies
        // once the equipment is bought, so a missing record rules it out.
        if (equipment != -3) {
            const auto record = data->getEquipmentData(equipment);
            return record && record->bought;
        }
    }
    return _playerLevel >= GameData::levelForOfferKey(row->stringId);
}

// Draws one card. Cards 0 and 1 take a row of their own catalogue group by tier, card 2 takes an
// evenly drawn row of group 2, and the remaining cards share a weighted draw from group 3. If
// nothing fits, the result is a sold placeholder and not null.
std::shared_ptr<BlackMarkeData> PopupBlackMarket::createOffer(int card) {
    auto online = GameDataNew::getInstance();
    const auto& table = online->blackMarketCatalogue;
    auto group = [&table](int pos) -> const std::vector<std::shared_ptr<BlackMarkeData>>& {
        // The lambda returns a reference, so the empty list for a missing group has to be static
        // to outlive the call.
        static const std::vector<std::shared_ptr<BlackMarkeData>> kNone;
        const auto it = table.find(pos);
        return it == table.end() ? kNone : it->second;
    };

    if (card == 0 || card == 1) {
        int tier = 0;
        if (card == 0) {
            const int r = randomBelow(10);
            // Of the ten values, 0 to 2 give tier 0, 3 to 6 give tier 1 and 7 to 9 give tier 2:
            // chances of 30, 40 and 30 percent. Card 1 picks between its first two tiers evenly.
            tier = r <= 2 ? 0 : r <= 6 ? 1 : 2;
        } else {
            tier = randomBelow(2);
        }
        const auto& rows = group(card);
        const int plant = randomBelow(4);
        if (static_cast<size_t>(tier) >= rows.size()) {
            gx::logAt(gx::LogLevel::Warning, "black market: card %d has no row %d in its group", card, tier);
            return emptyOffer();
        }
        // The tier is the row's position in its group. offerPaidBy() counts on this when it
        // rebuilds a paid offer, so reordering the rows changes what open orders stand for.
        auto offer = copyOf(rows[static_cast<size_t>(tier)]);
        offer->subType = plant;
        offer->iconName = offer->resolveIcon(offer->type, offer->subType);
        offer->num = online->getResourceOfferAmount(tier, plant);
        return offer;
    }

    if (card == 2) {
        std::vector<std::shared_ptr<BlackMarkeData>> premium, coins;
        for (const auto& row : group(2)) {
            if (!row || !isEligible(row, false)) continue;
            (row->isDiamond ? premium : coins).push_back(row);
        }
        // One value in ten picks the coin list. If the chosen list is empty this card becomes a
        // placeholder, while the lower cards try the other list first.
        const bool fromCoins = randomBelow(10) == 9;
        const auto& list = fromCoins ? coins : premium;
        if (list.empty()) {
            gx::logAt(gx::LogLevel::Warning, "black market: card 2 has no %s candidate",
                      fromCoins ? "coin" : "premium");
            return emptyOffer();
        }
        return copyOf(list[static_cast<size_t>(randomBelow(static_cast<int>(list.size())))]);
    }

    // These lists and totals are members shared with drawWeightedOffer(), and this code runs once
    // for each lower card, so they must be reset or rows and weights would pile up from card to
    // card.
    _premiumCandidates.clear();
    _coinCandidates.clear();
    _premiumWeightTotal = 0;
    _coinWeightTotal = 0;
    for (const auto& row : group(3)) {
        if (!row || !isEligible(row, true)) continue;
        if (row->isDiamond) {
            _premiumCandidates.push_back(row);
            _premiumWeightTotal = static_cast<int>(_premiumWeightTotal + row->rand);
        } else {
            _coinCandidates.push_back(row);
            _coinWeightTotal = static_cast<int>(_coinWeightTotal + row->rand);
        }
    }
    const bool fromCoins = randomBelow(10) == 9;
    auto offer = drawForLowerCard(fromCoins);
    // The preferred currency may have no rows, or just accessories that are already shown, so the
    // other list gets a try before the card is given up.
    if (!offer) offer = drawForLowerCard(!fromCoins);
    if (!offer) {
        gx::logAt(gx::LogLevel::Warning, "black market: card %d has no candidate", card);
        return emptyOffer();
    }
    return offer;
}

// Draws from one list while keeping an accessory from appearing on two cards. Offers of other
// types may repeat. Null means the list is empty or holds nothing but accessories already shown.
std::shared_ptr<BlackMarkeData> PopupBlackMarket::drawForLowerCard(bool fromCoinList) {
    auto offer = drawWeightedOffer(fromCoinList);
    if (!isAccessoryOffer(offer)) return offer;
    const auto& earlier = GameDataNew::getInstance()->blackMarketOffers;
    auto onEarlierCard = [&earlier](const std::string& key) {
        for (const auto& other : earlier)
            if (other && other->stringId == key) return true;
        return false;
    };
    if (!onEarlierCard(offer->stringId)) return offer;
    // The drawn accessory is on an earlier card: draw again among the rows that
    // are not, with the same weights, so the draw always ends.
    auto& list = fromCoinList ? _coinCandidates : _premiumCandidates;
    // The list and total are references to the members, so putting the shortened list in them is
    // what makes drawWeightedOffer() use it. Both are saved as copies and put back afterwards,
    // which leaves the members as createOffer() built them.
    int& total = fromCoinList ? _coinWeightTotal : _premiumWeightTotal;
    const auto savedList = list;
    const int savedTotal = total;
    std::vector<std::shared_ptr<BlackMarkeData>> rest;
    int restTotal = 0;
    for (const auto& row : list) {
        if (isAccessoryOffer(row) && onEarlierCard(row->stringId)) continue;
        rest.push_back(row);
        restTotal = static_cast<int>(restTotal + row->rand);
    }
    std::shared_ptr<BlackMarkeData> redrawn;
    if (!rest.empty()) {
        list = rest;
        total = restTotal;
        redrawn = drawWeightedOffer(fromCoinList);
    }
    list = savedList;
    total = savedTotal;
    return redrawn;
}

// Picks a row by weight: a random number below the total is reduced by each row's weight in turn,
// and the row that brings it to zero or below is taken. An empty list gives null.
std::shared_ptr<BlackMarkeData> PopupBlackMarket::drawWeightedOffer(bool fromCoinList) {
    const auto& list = fromCoinList ? _coinCandidates : _premiumCandidates;
    const int total = fromCoinList ? _coinWeightTotal : _premiumWeightTotal;
    if (list.empty()) return nullptr;
    // randomBelow() needs a positive limit, so a total of zero skips the draw; r is then 0 and the
    // first row whose weight is not negative is taken.
    int r = total > 0 ? randomBelow(total) : 0;
    std::shared_ptr<BlackMarkeData> chosen;
    for (const auto& row : list) {
        r = static_cast<int>(r - row->rand);
        if (r <= 0) {
            chosen = row;
            break;
        }
    }
    auto offer = chosen ? copyOf(chosen) : BlackMarkeData::create();
    // A part row is just a template: which part, which tier, the amount and the product are
    // settled here, on the copy.
    if (offer->type == 6) {
        // Parts count from 1 here, as partOfferProductId() expects; buyOffer() subtracts 1 again
        // when it asks the server for them.
        offer->subType = randomBelow(4) + 1;
        const int t = randomBelow(9);
        // Of nine values, 0 to 4 give tier 0, 5 to 7 give tier 1 and 8 gives tier 2, so the
        // chances are 5, 3 and 1 in 9.
        const int tier = t <= 4 ? 0 : t <= 7 ? 1 : 2;
        offer->num = GameDataNew::getInstance()->setPieceOfferPrice(offer, tier);
        offer->ProductId = partOfferProductId(offer->subType, tier);
        offer->iconName = offer->resolveIcon(offer->type, offer->subType);
    }
    return offer;
}

// --- the cards ---------------------------------------------------------------------

void PopupBlackMarket::buildOfferCards() {
    if (!_offerContainer) return;
    // The touch entries are kept by the popup and not by the container, so they are removed by id
    // before the graphics they refer to are cleared.
    for (int card = 0; card < kCardCount; ++card) removeButtonWithId(card);
    _cardButtons.clear();
    _offerContainer->removeAllChildren();
    const auto& offers = GameDataNew::getInstance()->blackMarketOffers;
    const float width = _popupSize.width;
    for (int i = 0; i < kCardCount && static_cast<size_t>(i) < offers.size(); ++i) {
        const auto& offer = offers[static_cast<size_t>(i)];
        if (!offer) continue;
        // The cards stand in rows of three around the middle. Card 5 has column 2, so x is (2 - 1)
        // * 0.3 * 716 = 214.8; card 4 has column 1 and stands at 0.
        const int column = i < 3 ? i : i - 3;
        const float x = (column - 1) * 0.3f * width;
        const bool top = i < 3;
        const gx::Vec2 picturePoint(x, top ? 150 : -40);
        const gx::Vec2 textPoint(x, top ? 100 : -90);
        const gx::Vec2 pricePoint(x, top ? 60 : -130);

        if (auto shine = QMUtils::createSpriteWithScale("exp_star_shine.png", picturePoint, 0.7f)) {
            shine->runAction(gx::RepeatForever::create(gx::RotateBy::create(0.5f, 30)));
            _offerContainer->addChild(shine.get());
        }

        const bool part = offer->type == 6;
        std::string pictureName;
        float pictureScale = i == 2 ? 0.6f : 0.7f;
        if (i < 2) {
            static const char* const kPlants[] = {"resPowerIcons.png", "resSmeltingIcons.png", "reslaboratoryIcons.png",
                                                  "resWaterIcons.png"};
            // The range check keeps a saved subType outside the table from reading past it; the
            // name then stays empty and the coin picture below stands in.
            if (offer->subType >= 0 && offer->subType <= 3) pictureName = kPlants[offer->subType];
        } else if (part) {
            static const char* const kParts[] = {
                "activity_icon_special_zombie_part_1.png", "activity_icon_special_zombie_part_2.png",
                "activity_icon_special_zombie_part_4.png", "activity_icon_special_zombie_part_3.png"};
            if (offer->subType >= 1 && offer->subType <= 4) pictureName = kParts[offer->subType - 1];
            pictureScale = 0.8f;
        } else {
            pictureName = offer->iconName;
        }
        if (pictureName.empty()) pictureName = "animated_coin_020.png";

        // A sold card gets no touch entry and no tag, so it cannot be tapped and markOfferSold()
        // finds nothing to replace.
        if (offer->isGet) {
            if (auto sold = ButtonGraphics::create(176)) {
                sold->setAnchorPoint(gx::Vec2(0, 0));
                sold->setPosition(pricePoint);
                _offerContainer->addChild(sold.get());
            }
        } else if (auto buy = ButtonGraphics::create(175)) {
            buy->setAnchorPoint(gx::Vec2(0, 0));
            buy->setPosition(pricePoint);
            // markOfferSold() finds the buy button by this tag, which has to equal the card index.
            buy->setTag(i);
            _offerContainer->addChild(buy.get());
            auto currency =
                offer->isDiamond
                    ? QMUtils::createSpriteWithScale("premium_amount_icon_currency.png", gx::Vec2(30, 0), 0.5f)
                    : QMUtils::createSpriteWithScale("animated_coin_020.png", gx::Vec2(30, 0), 0.8f);
            if (currency) buy->addChild(currency.get());
            if (auto price = makeLabel(formatTextKey("TEXT_NULL", {offer->cost}))) {
                price->setPosition(gx::Vec2(-15, 0));
                buy->addChild(price.get());
            }
            if (auto button = ButtonData::create()) {
                // The card index is the button id too: buttonClicked() passes it to buyOffer(),
                // and removeButtonWithId() uses it to take the entry away.
                button->setupWithRect(buy->touchRect, buy, buy->root, i);
                addButtonData(button);
                _cardButtons.push_back(button);
            }
        }

        auto picture = QMUtils::createSpriteWithScale(pictureName, picturePoint, pictureScale);
        if (picture) _offerContainer->addChild(picture.get());

        std::shared_ptr<TextContainer> text;
        // An offer with a name key shows its name; one without shows its amount instead.
        if (!offer->nameKey.empty())
            text = makeLabel(TextManager::getInstance()->getText(offer->nameKey));
        else
            text = makeLabel(formatTextKey("TEXT_X_NULL", {offer->num}));
        if (text) {
            text->setPosition(textPoint);
            _offerContainer->addChild(text.get());
        }

        // These two kinds are told apart by stars, 3 for subType 0 and 4 for subType 1, and carry
        // no text. The stars are children of the picture, so they scale with it.
        if (offer->type == 1 && (offer->subType == 0 || offer->subType == 1)) {
            if (picture) addStars(offer->subType == 0 ? 3 : 4, picture.get());
            if (text) text->removeFromParent();
            if (picture) picture->setScale(0.8f);
        }
    }

    // The counter is read again because both ways to a new list change it: the timed redraw clears
    // it and a paid refresh raises it.
    _refreshCount = GameData::getInstance()->getBlackMarketCounter();
    _refreshPrice = refreshPriceForCount(_refreshCount);
    if (_refreshButton) {
        // The button outlives the cards, so its old price label is removed by tag; otherwise a new
        // one would be laid over it at each rebuild.
        _refreshButton->removeChildByTag(kRefreshPriceTag);
        if (auto price = makeLabel(formatString("%d", _refreshPrice))) {
            price->setPosition(gx::Vec2(-15, 0));
            price->setTag(kRefreshPriceTag);
            _refreshButton->addChild(price.get());
        }
    }
}

void PopupBlackMarket::addStars(int count, gx::Sprite* picture) {
    if (!picture) return;
    // Three stars start further right than four, to keep the row roughly centred. Each star is set
    // 0.4 of its width after the last, so they overlap.
    const float left = count == 3 ? 29 : 19;
    for (int k = 0; k < count; ++k) {
        auto star = QMUtils::createSpriteFromFrame("zombie_card_star.png");
        if (!star) continue;
        star->setAnchorPoint(gx::Vec2(0, 0));
        star->setPosition(gx::Vec2(k * 0.4f * star->getContentSize().width + left, -18));
        picture->addChild(star.get());
    }
}

// Swaps a card's buy button for the sold graphics in the same place. The old button is looked up
// before the new node takes the same tag, so the pointer still means the old one when it is
// removed.
void PopupBlackMarket::markOfferSold(int card) {
    if (!_offerContainer) return;
    gx::Node* button = _offerContainer->getChildByTag(card);
    if (button) {
        if (auto sold = ButtonGraphics::create(176)) {
            sold->setAnchorPoint(gx::Vec2(0, 0));
            sold->setPosition(button->getPosition());
            sold->setTag(card);
            _offerContainer->addChild(sold.get());
        }
    }
    // The card's button entry goes with its graphics.
    removeButtonWithId(card);
    if (button && button->getParent()) button->removeFromParent();
}

void PopupBlackMarket::postCashAmountUpdated() {
    QMUtils::dispatchCustomEvent(eventName("CASH_AMOUNT_UPDATED"), this);
}

// --- buying ------------------------------------------------------------------------

std::shared_ptr<ProductOrderData> PopupBlackMarket::getPriceForButton(int buttonId) const {
    // Despite the method's name this builds an order, not a price. orderView holds the card index
    // or the refresh button's id. The product fields are left for buyOffer() to fill, and
    // deliverOrder() goes by the card alone when the product is empty.
    auto order = std::make_shared<ProductOrderData>();
    order->orderType = kOrderType;
    order->orderView = buttonId;
    makeOrderId(order->orderId);
    return order;
}

void PopupBlackMarket::buttonClicked(int buttonId, const std::shared_ptr<TouchPointInfo>&,
                                     const std::shared_ptr<ButtonData>&) {
    // Taps are dropped while a request is open or the popup is closing, so one purchase cannot be
    // started on top of another.
    if (isInputLocked() || isClosing()) return;
    if (buttonId == kRefreshButtonId) {
        const auto purchases = getPlutoniumPurchases();
        if (!purchases) return;
        if (purchases->getJewelCount() < _refreshPrice) {
            showNotEnoughResources(1, _refreshPrice);
            return;
        }
        disableTouches();
        // The price is copied because a timed redraw may change _refreshPrice while the request is
        // under way.
        const int price = _refreshPrice;
        std::weak_ptr<PopupController> weak = shared_from_this();
        purchases->requestJewelConsume(price, getPriceForButton(kRefreshButtonId),
                                       [weak](int errorCode, const std::string& message) {
                                           auto self = std::static_pointer_cast<PopupBlackMarket>(weak.lock());
                                           // Touches come back before the error check, so a failed
                                           // payment does not leave the popup locked.
                                           if (self) self->enableTouches();
                                           if (errorCode != 0) {
                                               displayTipsMsg(message);
                                               return;
                                           }
                                           if (self && self->getParent()) {
                                               self->refreshPaid();
                                               return;
                                           }
                                           // Paid after the popup went: the
                                           // next opening draws anew.
                                           GameData::getInstance()->raiseBlackMarketCounter();
                                           auto online = GameDataNew::getInstance();
                                           // An empty saved list is shorter than a full set of
                                           // cards, and that is what makes redrawIfDue() draw at
                                           // the next opening.
                                           online->blackMarketOffers.clear();
                                           online->saveBlackMarketOffers();
                                       });
        // Reported with the request, as the purchase is made.
        trackBlackMarketRefresh(price);
        return;
    }
    // Any other id is taken as a card index; offerAt() returns null for one that is not in the
    // list, and nothing happens.
    buyOffer(buttonId);
}

// The counter is raised before the cards are rebuilt so that the button already shows the next
// price: going from count 1 to 2, for example, moves it from 5 to 10.
void PopupBlackMarket::refreshPaid() {
    GameDataNew::getInstance()->saveBlackMarketOffers();
    GameData::getInstance()->raiseBlackMarketCounter();
    generateOffers();
    buildOfferCards();
    playSound("menu_select.aifc");
    postCashAmountUpdated();
}

// Buying takes one of three ways: premium offers go through the purchase service, parts for coins
// through the game server, and other coin offers are settled at once. The offer is held by its own
// pointer, so an open request keeps the one that was tapped even if the list is redrawn meanwhile.
void PopupBlackMarket::buyOffer(int card) {
    const auto offer = offerAt(card);
    if (!offer || offer->isGet) return;
    auto data = GameData::getInstance();
    std::weak_ptr<PopupController> weak = shared_from_this();

    if (offer->isDiamond) {
        const auto purchases = getPlutoniumPurchases();
        if (!purchases) return;
        if (purchases->getJewelCount() < offer->cost) {
            showNotEnoughResources(1, offer->cost);
            return;
        }
        disableTouches();
        data->setBlackMarketOfferIndex(card);
        auto order = getPriceForButton(card);
        // The award does not depend on the popup: the callback grants and saves even if it has
        // closed, and just the visible steps need it to be alive and on screen.
        auto answer = [weak, offer, card](int errorCode, const std::string& message) {
            auto self = std::static_pointer_cast<PopupBlackMarket>(weak.lock());
            if (self) self->enableTouches();
            if (errorCode != 0) {
                displayTipsMsg(message);
                return;
            }
            // The same offer may be answered more than once, and this check keeps a repeated
            // answer from granting it again.
            if (offer->isGet) return;
            trackBlackMarketPurchase(offer->cost, offer->ProductId);
            GameDataNew::getInstance()->grantAward(offer);
            offer->isGet = true;
            if (self && self->getParent()) {
                self->markOfferSold(card);
                self->followUp(offer);
                self->playSound("menu_select.aifc");
            }
            GameDataNew::getInstance()->saveBlackMarketOffers();
            if (self) self->postCashAmountUpdated();
        };
        // If an order for this product is still open, its state is asked for with the same
        // callback instead of paying a second time.
        if (auto waiting = data->findPendingOrderByProductId(offer->ProductId)) {
            purchases->requestOrderQuery(waiting, answer);
            return;
        }
        // The order keeps what is paid for: a refresh may put another offer
        // at this card before a lost reply is delivered.
        order->productId = offer->ProductId;
        // offerPaidBy() reads these back: orderItem is the price paid, which tells apart rows with
        // the same product, and orderValue is the subType, which names the plant for a resource
        // card.
        order->orderItem = offer->cost;
        order->orderValue = offer->subType;
        // The order is recorded before the request goes out, so a reply that gets lost still
        // leaves something to deliver from.
        data->addPendingOrder(order);
        purchases->requestProductBuy(offer->ProductId, order, answer);
        return;
    }

    if (data->getCash() < offer->cost) {
        showNotEnoughResources(0, offer->cost);
        return;
    }
    data->setBlackMarketOfferIndex(card);
    if (offer->type == 6) {
        // The parts live in the server account: the coins are taken and the
        // card sold only once the server has given them.
        if (offer->subType < 1 || offer->subType > 4) {
            gx::logAt(gx::LogLevel::Warning, "black market: part offer with kind %d", offer->subType);
            return;
        }
        disableTouches();
        NetDataMgr::getInstance()->requestPieceGet(
            offer->subType - 1, offer->num, [weak, offer, card](const ErrorNetMsg& result) {
                auto self = std::static_pointer_cast<PopupBlackMarket>(weak.lock());
                if (self) self->enableTouches();
                if (result.type != 0) {
                    displayTipsMsg(result.message);
                    return;
                }
                if (offer->isGet) return;
                offer->isGet = true;
                GameData::getInstance()->spendCash(offer->cost, true);
                GameDataNew::getInstance()->saveBlackMarketOffers();
                if (self && self->getParent()) {
                    self->markOfferSold(card);
                    self->followUp(offer);
                    self->playSound("menu_select.aifc");
                    self->postCashAmountUpdated();
                }
            });
        return;
    }
    // Nothing has to be waited for here, so the award, the sold mark, the payment and the save all
    // happen within this call.
    GameDataNew::getInstance()->grantAward(offer);
    offer->isGet = true;
    postCashAmountUpdated();
    followUp(offer);
    markOfferSold(card);
    data->spendCash(offer->cost, true);
    postCashAmountUpdated();
    playSound("menu_select.aifc");
    GameDataNew::getInstance()->saveBlackMarketOffers();
}

// Shows what comes after a purchase. Offers of type 1 open the conjure popup; all other types move
// the tutorial on, if the popup was given a tutorial layer.
void PopupBlackMarket::followUp(const std::shared_ptr<BlackMarkeData>& offer) {
    if (offer->type == 1) {
        // subType 2 to 5 gives mode 2, and 0, 1 and 7 give mode 1. Any other value, such as 6,
        // leaves mode 0 and opens nothing.
        int mode = 0;
        if (offer->subType >= 2 && offer->subType <= 5) mode = 2;
        if (offer->subType == 0 || offer->subType == 1 || offer->subType == 7) mode = 1;
        if (mode == 0) return;
        auto online = GameDataNew::getInstance();
        // The list is copied because lastZombies is cleared below; clearing it keeps these zombies
        // from showing up again after a later purchase.
        const auto zombies = online->lastZombies;
        if (auto popup = PopupZombieConjure::create(mode, zombies)) openPopupWithPopupController(popup);
        online->lastZombies.clear();
        return;
    }
    if (!_tutorialLayer) return;
    _tutorialLayer->clearHighlightContainer();
    _tutorialLayer->startConversation(91);
}

// Puts a child popup on top and locks this one until the child has animated out. Both event names
// end in the child's type, so the listeners react to that kind of popup.
void PopupBlackMarket::openPopupWithPopupController(const std::shared_ptr<PopupController>& child) {
    if (!child) return;
    disableTouches();
    std::weak_ptr<PopupController> weak = shared_from_this();
    const int type = child->getPopupType();
    child->openerListeners().push_back(
        QMUtils::addCustomEventListenerCallWithVoid(formatString("%s_%d", "ANIMATED_OUT", type), [weak] {
            if (auto self = weak.lock()) self->enableTouches();
        }));
    // A cash change reported by the child is passed on as this popup's own event, so whoever
    // listens to this popup hears of it too.
    child->openerListeners().push_back(
        QMUtils::addCustomEventListenerCallWithVoid(formatString("%s_%d", "CASH_AMOUNT_UPDATED", type), [weak] {
            if (auto self = std::static_pointer_cast<PopupBlackMarket>(weak.lock())) self->postCashAmountUpdated();
        }));
    // A node can have one parent at a time, so the child is detached first. It is animated in
    // last, once the listeners are in place and it hangs on the frame.
    child->removeFromParent();
    child->setPosition(gx::Vec2(0, 0));
    _frame->addChild(child.get(), 800);
    _childPopup = child;
    child->animateIn();
}

// Rebuilds the offer an order paid for from the catalogue, for when its card shows something else
// by now. The result is a fresh copy outside the current list, or null if no row matches product
// and price.
std::shared_ptr<BlackMarkeData> PopupBlackMarket::offerPaidBy(const std::shared_ptr<ProductOrderData>& order) {
    if (!order || order->productId.empty()) return nullptr;
    const int price = order->orderItem;
    auto online = GameDataNew::getInstance();
    // A part offer's product names its part and tier.
    for (int part = 1; part <= 4; ++part)
        for (int tier = 0; tier <= 2; ++tier) {
            if (partOfferProductId(part, tier) != order->productId) continue;
            for (const auto& row : online->blackMarketCatalogue[3]) {
                // The product does not appear on the part row itself, since drawWeightedOffer()
                // sets it on the copy; any premium part row can therefore be the source.
                if (row->type != 6 || !row->isDiamond) continue;
                auto offer = copyOf(row);
                offer->subType = part;
                offer->num = online->setPieceOfferPrice(offer, tier);
                offer->ProductId = order->productId;
                offer->iconName = offer->resolveIcon(offer->type, offer->subType);
                // The cost is compared after setPieceOfferPrice() has run on the copy. A negative
                // price means the order kept none, and the first match is taken; otherwise a
                // mismatch goes on to the next row.
                if (price < 0 || offer->cost == price) return offer;
            }
        }
    for (const auto& group : online->blackMarketCatalogue)
        for (size_t i = 0; i < group.second.size(); ++i) {
            const auto& row = group.second[i];
            // One product may be listed at several costs, so the price paid has to match as well,
            // unless the order kept none.
            if (!row->isDiamond || row->ProductId != order->productId || (price >= 0 && row->cost != price)) continue;
            auto offer = copyOf(row);
            if (group.first == 0 || group.first == 1) {
                // A resource card: its row is the tier, the order keeps the
                // plant.
                const int plant = order->orderValue;
                if (plant < 0 || plant > 3) return nullptr;
                offer->subType = plant;
                // Here i is the tier, as in createOffer(): the second row of group 0 with plant 2
                // asks for the amount of tier 1, plant 2.
                offer->num = online->getResourceOfferAmount(static_cast<int>(i), plant);
                offer->iconName = offer->resolveIcon(offer->type, offer->subType);
            }
            return offer;
        }
    return nullptr;
}

// Grants a paid order without needing an open popup, so it loads the saved offers and the
// catalogue itself before looking at the card.
void PopupBlackMarket::deliverOrder(const std::shared_ptr<ProductOrderData>& order) {
    if (!order) return;
    auto online = GameDataNew::getInstance();
    online->loadBlackMarketOffers();
    online->loadBlackMarketCatalogue();
    auto offer = offerAt(order->orderView);
    // The card still stands for the order if the order names no product, or if product and price
    // both match. An order that paid 20 for a product now on the card at 30 does not match and
    // goes to offerPaidBy().
    const bool named = order->productId.empty() || (offer && offer->ProductId == order->productId &&
                                                    (order->orderItem < 0 || offer->cost == order->orderItem));
    if (!named) {
        // The card holds another offer now (a refresh came between): the
        // order grants the offer it paid for, and the card stays on sale.
        auto paid = offerPaidBy(order);
        if (!paid) {
            gx::logAt(gx::LogLevel::Warning, "black market: order %s paid for %s at %d, which no offer sells",
                      order->orderId.c_str(), order->productId.c_str(), order->orderItem);
            return;
        }
        gx::logAt(gx::LogLevel::Debug, "black market: order %s grants %s, no longer on card %d", order->orderId.c_str(),
                  order->productId.c_str(), order->orderView);
        trackBlackMarketPurchase(paid->cost, paid->ProductId);
        // This offer is a copy that is not in the list, so there is no card to mark and nothing in
        // the list to save.
        online->grantAward(paid);
        return;
    }
    if (!offer) {
        gx::logAt(gx::LogLevel::Warning, "black market: order %s names offer %d, which is not on sale",
                  order->orderId.c_str(), order->orderView);
        return;
    }
    // An order that arrives again after its card was granted stops here, so the award is given
    // once.
    if (offer->isGet) {
        gx::logAt(gx::LogLevel::Warning, "black market: order %s names offer %d, which is already bought",
                  order->orderId.c_str(), order->orderView);
        return;
    }
    trackBlackMarketPurchase(offer->cost, offer->ProductId);
    online->grantAward(offer);
    // Marking the card and saving it is what lets the check above recognise a repeated delivery,
    // even after a restart.
    offer->isGet = true;
    online->saveBlackMarketOffers();
}
