// The summoning popup's paid re-summon through the real game-server client
// against the local game server: the plutonium comes off the server account
// and the popup shows the newly summoned zombie; a refused order summons
// nothing.

#include "game/scenes/popups/PopupZombieConjure.h"

#include "game/services/online/SavedGameScope.h"
#include "game/ui/widgets/PopupTestSupport.h"

#include "engine/scene/SpriteFrameCache.h"
#include "game/core/shell/ShellServices.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/data/save/GameDataRecords.h"
#include "game/services/online/NetDataMgr.h"
#include "game/services/online/OnlineHooks.h"
#include "game/services/online/OnlineSettings.h"
#include "game/services/online/QMStorageCloud.h"
#include "game/ui/widgets/BuyButton.h"
#include "support/game/LocalGameServer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace gx::test {
namespace {

// Plays the paid re-summon from the tap to the shown result, with a local server deciding whether
// the order goes through. Each test writes a price list, starts the server on it, signs in until
// the balance reads 500, opens the popup on one stored zombie and taps its summon button. Answers
// arrive over later frames, so the tests pump frames until a condition holds instead of running
// for a fixed time. Tips and sound names are gathered by hooks into vectors that the checks read
// afterwards.
class ConjureServerPurchaseTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        _saved = std::make_unique<SavedGameScope>();
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("zombie_conjure_assets.plist");
        _rulesFolder = makeTempDir("conjurerules");
        ASSERT_FALSE(_rulesFolder.empty());
    }
    // The two hooks capture the fixture, so they are cleared before anything they write to goes
    // away. The popup is released next, then the client singletons, and the server stops only
    // after its clients are gone.
    void TearDown() override {
        SoundPlayer::setEffectObserver(nullptr);
        setTipsHandler(nullptr);
        popup.reset();
        NetDataMgr::resetForTests();
        QMStorageCloud::destroyInstance();
        server.stop();
        removeTree(_rulesFolder);
        _saved.reset();
        PopupTest::TearDown();
    }
    // The server sells the two re-summons (or not) and the player has 500
    // plutonium on the account.
    void startServerAndSignIn(bool sellsSummons) {
        const std::string rules = _rulesFolder + "rules.json";
        // The stream is a temporary that closes at the end of this statement, so the rules are
        // fully written before the server reads them. With a price of 60 the balance goes from 500
        // to 440; the other list has no re-summon product, which makes the server refuse the
        // order.
        std::ofstream(rules) << (sellsSummons
                                     ? R"({"products": {"product0061": {"price": 60}, "product0062": {"price": 580}}})"
                                     : R"({"products": {"product0001": {"price": 80}}})");
        gameserver::ServerOptions options;
        options.rulesFile = rules;
        std::string error;
        ASSERT_TRUE(server.start(options, &error)) << error;
        NetDataMgr::resetForTests();
        QMStorageCloud::destroyInstance();
        PopupController::setPlutoniumPurchases(nullptr); // the server client
        setTipsHandler([this](const std::string& text) { tips.push_back(text); });
        SoundPlayer::setEffectObserver([this](const std::string& file, float) { sounds.push_back(file); });

        // The amount is set before the requests go out, and the wait below looks for the same 500
        // in the other record, GameDataNew.
        GameData::getInstance()->getGeneralInfo()->premiumCurrency = 500;
        auto* net = NetDataMgr::getInstance();
        net->requestNewSession();
        net->requestAccountNew();
        net->requestAccountInfo();
        ASSERT_TRUE(pumpUntil([] { return GameDataNew::getInstance()->getJewelCount() == 500; }));
    }
    // Steps the scene in frames of 1/60 s and returns false if the condition has not come true in
    // time, so callers assert on the result.
    bool pumpUntil(const std::function<bool()>& done, double seconds = 15) {
        return pumpFramesUntil([this] { frame(1.0f / 60); }, done, seconds);
    }
    void openConjure() {
        auto first = std::make_shared<StoredZombiesDataObject>();
        first->type = 101;
        first->quality = 1;
        popup = PopupZombieConjure::create(1, {first});
        ASSERT_NE(popup, nullptr);
        popup->setPosition(centre);
        scene->addChild(popup.get(), 800);
        popup->animateIn();
        // Lets the opening animation pass, so that the button's position is read and tapped at
        // rest.
        run(0.5f);
    }
    Vec2 buyButtonWorld() const {
        Node* buy = popup->getSummonButton();
        return buy->getParent()->convertToWorldSpace(buy->getPosition());
    }

    LocalGameServer server;
    std::shared_ptr<PopupZombieConjure> popup;
    std::vector<std::string> tips;
    std::vector<std::string> sounds;

private:
    std::unique_ptr<SavedGameScope> _saved;
    std::string _rulesFolder;
};

TEST_F(ConjureServerPurchaseTest, PaidReSummonTakesPlutoniumAndShowsTheNewZombie) {
    startServerAndSignIn(true);
    openConjure();
    // A copy, so that a later change of the popup's own list shows up as a difference.
    const auto before = popup->getZombies();
    const std::size_t collection = GameData::getInstance()->getZombieCollection().size();
    EventRecorder events;
    events.listen("CASH_AMOUNT_UPDATED_8");

    // The server's answer is held, so that the wait is seen however fast it
    // would answer.
    server.holdReplies("product/buy");
    tap(1, buyButtonWorld());
    // Once a reply is held, the order has reached the server and its answer cannot have reached
    // the popup, so the next two checks fall inside the wait.
    ASSERT_TRUE(pumpUntil([this] { return server.heldReplies() > 0; }));
    EXPECT_TRUE(popup->isInputLocked()) << "waiting for the server";
    EXPECT_EQ(popup->getZombies(), before) << "nothing new before the answer";
    server.releaseReplies();
    // The changed list is the sign that the answer was handled; the lock, balance and collection
    // are then checked without running further frames.
    ASSERT_TRUE(pumpUntil([&] { return popup->getZombies() != before; }));
    EXPECT_FALSE(popup->isInputLocked());
    EXPECT_EQ(GameDataNew::getInstance()->getJewelCount(), 440);
    EXPECT_EQ(GameData::getInstance()->getZombieCollection().size(), collection + 1);
    // The new card replaces the old one, so there is still one, and it must show the very zombie
    // the list holds.
    ASSERT_EQ(popup->getCards().size(), 1u);
    EXPECT_EQ(popup->getCards()[0]->getZombie(), popup->getZombies()[0]);
    // The base announces the payment, the popup the new zombie.
    EXPECT_EQ(events.count("CASH_AMOUNT_UPDATED_8"), 2);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "plutonium_purchase.aifc"), 1);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "_challenge_score_full.aifc"), 1);
    EXPECT_TRUE(tips.empty());
}

TEST_F(ConjureServerPurchaseTest, RefusedOrderSummonsNothing) {
    startServerAndSignIn(false);
    openConjure();
    const auto before = popup->getZombies();
    const std::size_t collection = GameData::getInstance()->getZombieCollection().size();
    tap(1, buyButtonWorld());
    // The tip marks the refusal as received. Without this wait the checks for unchanged values
    // would pass simply because no answer had come yet.
    ASSERT_TRUE(pumpUntil([this] { return !tips.empty(); }));
    EXPECT_FALSE(popup->isInputLocked());
    EXPECT_EQ(popup->getZombies(), before);
    EXPECT_EQ(GameData::getInstance()->getZombieCollection().size(), collection);
    EXPECT_EQ(GameDataNew::getInstance()->getJewelCount(), 500);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "_challenge_score_full.aifc"), 0);
}

} // namespace
} // namespace gx::test
