// The coin purchase from the buy button to the credited balance: the store bridge, the pending
// store, verification and exchange against the devserver, and every way the money could be lost.

#include "ShopFixture.h"

#include "com/hall/shop/ShopItems.h"
#include "platform/io/Files.h"

#include <sys/stat.h>

#include <thread>

namespace shop_test {
namespace {

using com::hall::shop::PendingPurchase;
using com::hall::shop::ShopItemCoins;
using com::hall::shop::ShopPurchase;
using Outcome = platform::DesktopStoreBilling::Outcome;

// Compared as a whole vector, so the order of the keys counts as well as their names. The exchange
// bodies have lists of their own further down, with playerId first.
const std::vector<std::string> kVerifyFields = {"billingType",   "orderId",       "developerPayload",
                                                "productId",     "purchaseState", "purchaseTime",
                                                "purchaseToken", "playerId"};

// Tests press a buy button, or in RepliesTable hand ShopPurchase a record directly, let settleAll
// drain what follows, then compare several views of one purchase: the server's coins and credits,
// the client's haveMoney, the store's ownership and call log, and the pending list. Money is lost
// or doubled when these disagree, so a check on one of them does not replace the others.
class Purchase : public ShopTest {
protected:
    // Null when item i is not a ShopItemCoins; press checks for that before it reads priceB.
    std::shared_ptr<ShopItemCoins> row(const com::hall::shop::ShopPanel& shop, int i) {
        return std::dynamic_pointer_cast<ShopItemCoins>(shop.scroll->getItemByIndex(i));
    }
    // A failed ASSERT_TRUE ends press alone, not the test that called it, which then goes on
    // without a tap. The centre is worked out at each press, so a row that has scrolled is hit
    // where it stands now.
    void press(const com::hall::shop::ShopPanel& shop, int i) {
        auto r = row(shop, i);
        ASSERT_TRUE(r);
        auto at = app->centreOf(*r->priceB);
        app->tap(at.x, at.y);
    }
    // Opens the shop, presses pack i and waits until every request and store answer is over.
    std::shared_ptr<com::hall::shop::ShopPanel> buy(int i = 0) {
        auto shop = openShop();
        press(*shop, i);
        settleAll();
        return shop;
    }
    // Drains in two passes. The first wait needs all its conditions true in the same moment; the
    // idle frames after it let a follow-up queue its own store answer, and the second wait takes
    // that one. The waits are EXPECTs, so one that fails is recorded and the test still goes on to
    // its own checks.
    void settleAll() {
        // busy() alone is not enough: a resend runs with no overlay, so its request has to be seen
        // through requestsUnderWay().
        EXPECT_TRUE(pumpUntil([&] {
            return !busy() && store->answers().pending() == 0 &&
                   ShopPurchase::getInstance()->requestsUnderWay() == 0;
        }));
        idle(4); // the consume's answer, the next resend
        EXPECT_TRUE(pumpUntil([&] { return store->answers().pending() == 0; }));
    }
    // Counts over the store's call log from the start of the test, so expected totals include
    // earlier presses.
    size_t ops(platform::BillingCall::Op op) const {
        size_t n = 0;
        for (const auto& c : store->calls())
            n += c.op == op;
        return n;
    }
    // This refers to the singleton's own list, which changes as purchases are settled, so ask
    // again at each check instead of keeping the reference across settleAll.
    const std::vector<PendingPurchase>& pending() { return ShopPurchase::getInstance()->pending().entries(); }
    std::filesystem::path pendingFile() { return storage / com::hall::shop::PendingPurchases::FILE_NAME; }
    // A record the store holds for a purchase of an earlier run.
    platform::PurchaseRecord owned(const std::string& product, const std::string& order) {
        // The token is derived from the order, so different orders never share one: "GPA.owned.1"
        // gives "token-of-GPA.owned.1". purchaseState keeps the default of the struct.
        platform::PurchaseRecord r;
        r.billingType = "google";
        r.orderId = order;
        r.developerPayload = "Payload CONSUMABLE";
        r.productId = product;
        r.purchaseTime = 1700000000000;
        r.purchaseToken = "token-of-" + order;
        // From here the store reports the product as owned, until it is consumed or a test calls
        // setOwned(product, false).
        store->setOwnedRecord(r);
        return r;
    }
    // Read at the moment of the call: after a second login it names the new player, so a test with
    // two players has to save the first id beforehand.
    std::string me() { return PlayerDataBase::instance().playerId; }
};

TEST_F(Purchase, APackIsVerifiedCreditedShownAndConsumedOnce) {
    enterLobby();
    // The goods are asked for once the opening has ended.
    HallHooks::lobby()->showShopPanel();
    app->step(0.2);
    EXPECT_TRUE(requestsOf("getShops").empty());
    // The panel just opened is the last child of content, hence index -1.
    auto shop = std::dynamic_pointer_cast<com::hall::shop::ShopPanel>(lobby->content->getChildAt(-1));
    ASSERT_TRUE(shop);
    // scroll stays null until the goods have come and the rows are built, so it must be waited for
    // before anything reads the list.
    ASSERT_TRUE(pumpUntil([&] { return shop->scroll != nullptr && !busy(); }));
    ASSERT_EQ(requestsOf("getShops").size(), 1u);
    EXPECT_EQ(keysOf(requestsOf("getShops")[0].datas),
              (std::vector<std::string>{"playerId", "shopType", "os", "lineVer"}));
    ASSERT_EQ(shop->scroll->getItemsLength(), 5);
    app->step(0.1);
    app->screenshot("shop_list.png");

    // Taken before the press, so the checks below compare a difference and do not depend on the
    // player's starting balance.
    const int64_t before = coins(me());
    press(*shop, 0);
    EXPECT_TRUE(busy()); // the store's initialisation
    // Waits for the toast itself and not for settleAll, which would run on past it; the screenshot
    // below has to catch the toast while it is up.
    ASSERT_TRUE(pumpUntil([&] { return lastToast == "Purchase successful! 50,000 coins added."; }));
    app->step(0.4); // faded in
    app->screenshot("shop_purchase_toast.png");
    settleAll();

    ASSERT_EQ(requestsOf("purchaseSuccessVerify").size(), 1u);
    const auto sent = requestsOf("purchaseSuccessVerify")[0];
    EXPECT_EQ(keysOf(sent.datas), kVerifyFields);
    const Json datas = Json::parse(sent.datas);
    EXPECT_EQ(datas["developerPayload"], "Payload CONSUMABLE");
    EXPECT_EQ(datas["productId"], "teenpatti_coins_1");
    EXPECT_EQ(datas["playerId"], me());

    EXPECT_EQ(coins(me()), before + 50000);
    EXPECT_EQ(credits(me(), 3), 1u);
    EXPECT_EQ(PlayerDataBase::instance().haveMoney, double(before + 50000));
    EXPECT_TRUE(lobby->called("updateCoins:" + std::to_string(before + 50000)));
    EXPECT_TRUE(toasted("Purchase successful! 50,000 coins added.")) << testing::PrintToString(toasts);
    EXPECT_FALSE(store->owned("teenpatti_coins_1")); // consumed after the credit
    EXPECT_EQ(ops(platform::BillingCall::Op::Consume), 1u);

    // Nothing left pending; the file stays private and never held a token in the trace.
    EXPECT_TRUE(pending().empty());
    struct stat st {};
    ASSERT_EQ(::stat(pendingFile().c_str(), &st), 0);
    // The mask drops the file type bits of st_mode and leaves the permissions: 0600 is read and
    // write for the owner, nothing for group and others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The token and order id are taken from the body that was really sent, so the trace is
    // searched for this run's values and not for made-up ones.
    EXPECT_FALSE(traced(datas["purchaseToken"].get<std::string>()));
    EXPECT_FALSE(traced(datas["orderId"].get<std::string>()));
    // A copy made before the second press, so exactly one button event is expected after the
    // opening event.
    auto events = std::static_pointer_cast<BillingLauncher>(launcher)->events;
    EXPECT_EQ(events, (std::vector<std::string>{"商店界面", "商店界面_购买金币按钮_80Rs"}));

    // A later press goes straight to the store; a later opening asks for no goods.
    press(*shop, 1);
    settleAll();
    // Still 1 after two presses: an initialisation that found the products is not repeated.
    // StoreInitialisationFailsOrFindsNothing covers the ones that are.
    EXPECT_EQ(ops(platform::BillingCall::Op::Init), 1u);
    EXPECT_EQ(credits(me(), 3), 2u);
    ASSERT_TRUE(app->tap("backB"));
    ASSERT_TRUE(pumpUntil([&] { return lobby->content->numChildren() == 0; }));
    // The control goes with the panel, but the goods outlive both: the reopened shop has its 5
    // rows while getShops stays at one request.
    EXPECT_FALSE(com::hall::shop::ShopPanelControl::instance());
    auto again = openShop();
    EXPECT_EQ(again->scroll->getItemsLength(), 5);
    EXPECT_EQ(requestsOf("getShops").size(), 1u);
}

// What the server answers, and what the client does with it.
TEST_F(Purchase, RepliesTable) {
    enterLobby();
    // consumed and keptPending are separate outcomes. "not credited" is neither, since the server
    // has given its final answer, while "refused" stays pending so that it can be sent again.
    struct Case {
        const char* what;
        std::optional<devserver::Fault> fault; // none: the devserver's own answer
        std::optional<double> balance;         // none: unchanged
        const char* toast;
        bool consumed, keptPending;
    };
    // Put back before each case, so a case with no balance of its own is compared with a known
    // value and not with what the case before it left.
    const double start = PlayerDataBase::instance().haveMoney;
    // The result counts as credited both as the text "1" and as the number 1. 3000000000 is above
    // 2147483647, so the amount must not pass through a 32-bit int. Missing coins, or "abc", leave
    // the balance alone, yet the item is still consumed, because the verification itself
    // succeeded.
    const Case cases[] = {
        {"credited, coins as text 3000000000",
         devserver::Fault::reply({{"verificationResult", "1"}, {"coins", "3000000000"}, {"message", "ok"}}),
         3000000000.0, "ok", true, false},
        {"credited as the number 1",
         devserver::Fault::reply({{"verificationResult", 1}, {"coins", 2500}, {"message", "fine"}}), 2500.0,
         "fine", true, false},
        {"not credited",
         devserver::Fault::reply({{"verificationResult", "0"}, {"coins", 1}, {"message", "no"}}),
         std::nullopt, "no", false, false},
        {"credited without coins", devserver::Fault::reply({{"verificationResult", "1"}, {"message", "m1"}}),
         std::nullopt, "m1", true, false},
        {"credited with coins abc",
         devserver::Fault::reply({{"verificationResult", "1"}, {"coins", "abc"}, {"message", "m2"}}),
         std::nullopt, "m2", true, false},
        {"refused", devserver::Fault::refuse("Order refused"), std::nullopt, "Order refused", false, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        toasts.clear();
        lobby->calls.clear();
        lobby->coins.clear();
        PlayerDataBase::instance().haveMoney = start;
        const std::string product = "teenpatti_coins_2";
        // The counter gives each case an order id of its own, "GPA.table.1", "GPA.table.2" and so
        // on, as all the cases share one product.
        auto record = owned(product, "GPA.table." + std::to_string(++n));
        if (c.fault) server->setFault("purchaseSuccessVerify", {*c.fault});
        // Enters where the store has just reported success, passing the record as JSON; no shop
        // panel and no press are involved.
        ShopPurchase::getInstance()->storeSucceeded(me(), record.toJson(), "1");
        EXPECT_EQ(pending().size(), 1u); // kept before the request goes
        settleAll();
        server->clearFaults();
        EXPECT_EQ(PlayerDataBase::instance().haveMoney, c.balance.value_or(start));
        if (c.balance) {
            EXPECT_TRUE(lobby->called("updateCoins:" + std::to_string(int64_t(*c.balance))));
        } else {
            EXPECT_TRUE(lobby->coins.empty());
        }
        EXPECT_TRUE(toasted(c.toast)) << testing::PrintToString(toasts);
        EXPECT_EQ(store->owned(product), !c.consumed);
        EXPECT_EQ(pending().size(), c.keptPending ? 1u : 0u);
        // Cases that are not consumed leave the product owned, and a refused one leaves its record
        // pending. Both are undone here, or the next case would start with the wrong ownership and
        // its check for one pending entry would see two.
        store->setOwned(product, false);
        if (c.keptPending) ShopPurchase::getInstance()->pending().remove(pending()[0]);
    }
}

// What the store answers a press with.
TEST_F(Purchase, StoreAnswersTable) {
    enterLobby();
    auto shop = openShop();
    const std::string product = "teenpatti_coins_3";

    // Owned with its record (a purchase the server never heard of): "delivering", then the
    // exchange carries the receipt, is credited once and the item is consumed.
    auto record = owned(product, "GPA.owned.1");
    const int64_t before = coins(me());
    // Rows count from 0 and the product names from 1, so index 2 presses teenpatti_coins_3.
    press(*shop, 2);
    settleAll();
    ASSERT_EQ(requestsOf("purchaseSuccessExchange").size(), 1u);
    auto ex = requestsOf("purchaseSuccessExchange")[0];
    EXPECT_EQ(keysOf(ex.datas),
              (std::vector<std::string>{"playerId", "productId", "billingType", "orderId", "developerPayload",
                                        "purchaseState", "purchaseTime", "purchaseToken"}));
    EXPECT_TRUE(requestsOf("purchaseSuccessVerify").empty());
    EXPECT_EQ(toasts, (std::vector<std::string>{"You've purchased the good, delivering.",
                                                "Delivered 400,000 coins."}));
    EXPECT_EQ(coins(me()), before + 400000);
    // The tests count credits from the exchange under 4 and those from verification under 3, so
    // this also shows which of the two paths paid.
    EXPECT_EQ(credits(me(), 4), 1u);
    EXPECT_FALSE(store->owned(product));
    // With a record at hand the item goes through the ordinary consume after the credit; the
    // forced one is kept for items without a record.
    EXPECT_EQ(ops(platform::BillingCall::Op::ForceConsume), 0u);

    // Owned without a record: force-consumed, then a bare exchange, which credits nothing.
    toasts.clear();
    store->setOwned(product, true);
    press(*shop, 2);
    settleAll();
    // Request counts run on through the test: 2 means one new exchange here, and the failed
    // force-consume below must leave it at 2.
    ASSERT_EQ(requestsOf("purchaseSuccessExchange").size(), 2u);
    EXPECT_EQ(keysOf(requestsOf("purchaseSuccessExchange")[1].datas),
              (std::vector<std::string>{"playerId", "productId"}));
    EXPECT_EQ(ops(platform::BillingCall::Op::ForceConsume), 1u);
    EXPECT_EQ(toasts.front(), "You've purchased the good, delivering.");
    EXPECT_EQ(credits(me(), 4), 1u);
    EXPECT_TRUE(pending().empty());

    // The force-consume fails: the redeem toast, nothing sent.
    toasts.clear();
    store->setOwned(product, true);
    store->scriptConsume(false);
    press(*shop, 2);
    settleAll();
    EXPECT_EQ(toasts.back(), "redeem fail.Please try again.");
    EXPECT_EQ(requestsOf("purchaseSuccessExchange").size(), 2u);

    // Not found, cancelled, failed: a toast for the first only, and no overlay left up.
    toasts.clear();
    store->scriptPurchase(Outcome::NotFound);
    // Row 0 from here on, because teenpatti_coins_3 was marked as owned above and its consume
    // failed; the scripted outcomes need a pack that is not owned.
    press(*shop, 0);
    settleAll();
    EXPECT_EQ(toasts, (std::vector<std::string>{"This item not found on Google or Apple servers."}));
    for (Outcome o : {Outcome::Cancel, Outcome::Error}) {
        toasts.clear();
        store->scriptPurchase(o);
        press(*shop, 0);
        settleAll();
        EXPECT_TRUE(toasts.empty());
        EXPECT_FALSE(busy());
    }
    EXPECT_TRUE(requestsOf("purchaseSuccessVerify").empty());
}

TEST_F(Purchase, StoreInitialisationFailsOrFindsNothing) {
    enterLobby();
    auto shop = openShop();
    store->scriptInitFailure("Billing unavailable");
    press(*shop, 0);
    settleAll();
    EXPECT_EQ(alertText(), "Billing unavailable");
    EXPECT_EQ(root()->alertScene->buttonCount(), 1u);
    EXPECT_EQ(ops(platform::BillingCall::Op::Purchase), 0u);
    ASSERT_TRUE(app->tap("alertOk"));
    app->step(0.5);

    // No product found: the purchase still goes on, and the next press initialises again.
    store->setCatalogue({{"some.other.product", "x", "x", "1", "INR"}});
    store->scriptPurchase(Outcome::Success);
    press(*shop, 0);
    settleAll();
    EXPECT_EQ(ops(platform::BillingCall::Op::Purchase), 1u);
    EXPECT_EQ(credits(me(), 3), 1u);
    store->scriptPurchase(Outcome::Success);
    press(*shop, 1);
    settleAll();
    // One Init for each of the three presses: the first failed, and the other two found no
    // product, so none of them counted as done.
    EXPECT_EQ(ops(platform::BillingCall::Op::Init), 3u);
}

TEST_F(Purchase, ATimeOutAfterTheCreditIsRedeemedOnceByTheResend) {
    enterLobby();
    // The client gives up after 300 ms while the answer is held for 900 ms, so the purchase times
    // out on the client before the server credits it.
    com::core::util::HttpDataBase::setTimeoutMs(300);
    server->setFault("purchaseSuccessVerify", devserver::Fault::delayed(std::chrono::milliseconds(900)));
    const int64_t before = coins(me());
    auto shop = buy(0);
    EXPECT_EQ(alertText(), com::core::util::HttpDataBase::BAD_CONNECTION_TEXT);
    // With no answer heard the client cannot know of the credit, so it keeps the record and leaves
    // the item unconsumed; that is what makes a later resend possible.
    ASSERT_EQ(pending().size(), 1u);
    EXPECT_TRUE(store->owned("teenpatti_coins_1"));
    // The server credits when its delayed answer goes; nobody hears it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Sleeps instead of pumping frames, since the credit happens on the server's side. The 30
    // second limit keeps a missing credit from hanging the run; the ASSERT after the loop reports
    // it.
    while (credits(me(), 3) == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(credits(me(), 3), 1u);
    server->clearFaults();
    // Raised again before the resend, which would otherwise run under the 300 ms limit too.
    com::core::util::HttpDataBase::setTimeoutMs(5000);

    toasts.clear();
    HallHooks::runLobbyEntryHooks();
    EXPECT_TRUE(ShopPurchase::getInstance()->resending());
    settleAll();
    EXPECT_FALSE(busy());
    EXPECT_TRUE(toasted("This purchase was already delivered."));
    // Still one credit after two verifications: the server knows the order again, and its second
    // answer is what brings haveMoney up to date and lets the item be consumed.
    EXPECT_EQ(credits(me(), 3), 1u);
    EXPECT_EQ(coins(me()), before + 50000);
    EXPECT_EQ(PlayerDataBase::instance().haveMoney, double(before + 50000));
    EXPECT_EQ(ops(platform::BillingCall::Op::Consume), 1u);
    EXPECT_FALSE(store->owned("teenpatti_coins_1"));
    EXPECT_TRUE(pending().empty());
    ASSERT_EQ(requestsOf("purchaseSuccessVerify").size(), 2u);
    // The resend repeats the first body exactly, order id and token included.
    EXPECT_EQ(requestsOf("purchaseSuccessVerify")[0].datas, requestsOf("purchaseSuccessVerify")[1].datas);
}

TEST_F(Purchase, ADroppedOrRefusedVerificationIsCreditedOnceLater) {
    enterLobby();
    const int64_t before = coins(me());
    server->setFault("purchaseSuccessVerify", devserver::Fault::drop());
    auto shop = buy(0);
    EXPECT_EQ(alertText(), com::core::util::HttpDataBase::BAD_CONNECTION_TEXT);
    ASSERT_TRUE(app->tap("alertOk"));
    app->step(0.5);
    // The lambda is called on the spot to build a fault with times set to 1, so just one
    // verification is refused.
    server->setFault("purchaseSuccessVerify", [] {
        auto f = devserver::Fault::refuse("Server busy");
        f.times = 1;
        return f;
    }());
    press(*shop, 1); // a second purchase, refused: kept too
    settleAll();
    EXPECT_TRUE(toasted("Server busy"));
    ASSERT_EQ(pending().size(), 2u);
    EXPECT_EQ(credits(me(), 3), 0u);
    server->clearFaults();

    // The next opening resends both, oldest first, one at a time, with no overlay.
    ASSERT_TRUE(app->tap("backB"));
    ASSERT_TRUE(pumpUntil([&] { return lobby->content->numChildren() == 0; }));
    // Doubles as an index: the log keeps the earlier attempts, so sent[sentBefore] is the first
    // body resent by this opening.
    const size_t sentBefore = requestsOf("purchaseSuccessVerify").size();
    HallHooks::lobby()->showShopPanel();
    settleAll();
    auto sent = requestsOf("purchaseSuccessVerify");
    ASSERT_EQ(sent.size(), sentBefore + 2);
    EXPECT_EQ(Json::parse(sent[sentBefore].datas)["productId"], "teenpatti_coins_1");
    EXPECT_EQ(credits(me(), 3), 2u);
    EXPECT_EQ(coins(me()), before + 50000 + 150000);
    EXPECT_TRUE(pending().empty());
    EXPECT_FALSE(store->owned("teenpatti_coins_1"));
    EXPECT_FALSE(store->owned("teenpatti_coins_2"));
}

TEST_F(Purchase, APendingFileOfAnEarlierRunIsResentAtLobbyEntryForItsOwnBuyer) {
    enterLobby();
    const std::string a = me();
    const int64_t aBefore = coins(a);
    // Run 1: the verification never arrives, then the app ends.
    server->setFault("purchaseSuccessVerify", devserver::Fault::drop());
    buy(0);
    ASSERT_EQ(pending().size(), 1u);
    server->clearFaults();
    ShopPurchase::getInstance()->resetForTests(); // what a new run knows: the file

    // Run 2: player B logs in; A's purchase is credited to A, B sees nothing of it.
    const std::string b = addPlayer("Other", 777);
    login(b);
    lobby->calls.clear();
    toasts.clear();
    HallHooks::runLobbyEntryHooks();
    settleAll();
    EXPECT_EQ(coins(a), aBefore + 50000);
    EXPECT_EQ(coins(b), 777);
    // The answer to the resend carries A's balance, which must not overwrite the money of B, who
    // is logged in now.
    EXPECT_EQ(PlayerDataBase::instance().haveMoney, 777.0);
    EXPECT_TRUE(lobby->coins.empty());
    EXPECT_TRUE(toasts.empty());
    EXPECT_TRUE(pending().empty());
    auto text = platform::Files::readAll(pendingFile());
    ASSERT_TRUE(text);
    // Once its last purchase is settled the file is rewritten with an empty list, not deleted.
    EXPECT_EQ(Json::parse(*text)["purchases"].size(), 0u);
}

TEST_F(Purchase, AFailedWriteStillSendsAndAnUnreadableFileIsMovedAside) {
    enterLobby();
    auto shop = openShop();
    // While this hook returns false the pending record cannot reach the disk. The player has
    // already paid in the store, so the verification must go out all the same.
    platform::Files::setWriteHook([](const auto&, const auto&) { return false; });
    press(*shop, 0);
    settleAll();
    EXPECT_EQ(credits(me(), 3), 1u);
    // Taken off before the test writes a file of its own, as that write would fail too.
    platform::Files::setWriteHook({});

    // A file that is not ours to read: moved aside, nothing sent, the next purchase works.
    ASSERT_TRUE(platform::Files::write(pendingFile(), "{\"purchases\":[{\"key\":1}]}", 0600));
    // Drops what is held in memory, so the lobby entry has to read the file just written.
    ShopPurchase::getInstance()->resetForTests();
    const size_t sent = server->requests().size();
    HallHooks::runLobbyEntryHooks();
    // Nothing is expected to happen, so there is no condition to wait for; the frames give a wrong
    // resend time to show up in the request count.
    idle(10);
    EXPECT_EQ(server->requests().size(), sent);
    bool movedAside = false;
    for (const auto& name : platform::Files::list(storage))
        movedAside = movedAside || name.starts_with("pending_purchases.json.unreadable-");
    EXPECT_TRUE(movedAside);
    press(*shop, 1);
    settleAll();
    EXPECT_EQ(credits(me(), 3), 2u);
    EXPECT_TRUE(pending().empty());
}

TEST_F(Purchase, ARedemptionOutlivesTheShopAndTheLobby) {
    enterLobby();
    const int64_t before = coins(me());
    server->setFault("purchaseSuccessExchange", devserver::Fault::delayed(std::chrono::milliseconds(400)));
    owned("teenpatti_coins_1", "GPA.late.1");
    auto shop = openShop();
    press(*shop, 0);
    // Waits until the exchange has reached the server, so the shop closes during the request and
    // not before it.
    ASSERT_TRUE(pumpUntil([&] { return !requestsOf("purchaseSuccessExchange").empty(); }));
    shop->easeOutPanel(); // the shop goes while the server is at it
    ASSERT_TRUE(pumpUntil([&] { return lobby->content->numChildren() == 0; }));
    settleAll();
    EXPECT_EQ(coins(me()), before + 50000);
    EXPECT_TRUE(toasted("Delivered 50,000 coins."));
    EXPECT_TRUE(lobby->called("updateCoins:" + std::to_string(before + 50000)));

    // At a table (no lobby): credited and shown as a toast, no card to update.
    owned("teenpatti_coins_2", "GPA.late.2");
    auto shop2 = openShop();
    press(*shop2, 1);
    ASSERT_TRUE(pumpUntil([&] { return requestsOf("purchaseSuccessExchange").size() == 2; }));
    shop2->removeFromParent(true);
    lobby->content->removeFromParent(true);
    lobby.reset();
    // Checked before the answer is pumped, so the rest of the redemption really runs without a
    // lobby.
    EXPECT_FALSE(HallHooks::hasLobby());
    settleAll();
    EXPECT_EQ(coins(me()), before + 50000 + 150000);
    EXPECT_EQ(PlayerDataBase::instance().haveMoney, double(before + 50000 + 150000));
    EXPECT_TRUE(toasted("Delivered 150,000 coins."));
}

TEST_F(Purchase, ADragEndingOnABuyButtonBuysNothing) {
    enterLobby();
    std::vector<devserver::Goods> goods;
    // For i = 3 this gives id "3", "pack_3", "pack.3", "3000", 3000 and "30".
    for (int i = 1; i <= 9; ++i)
        goods.push_back({std::to_string(i), "pack_" + std::to_string(i), "pack." + std::to_string(i),
                         std::to_string(i * 1000), i * 1000, std::to_string(i * 10)});
    server->setGoods(goods);
    auto shop = openShop();
    ASSERT_EQ(shop->scroll->getItemsLength(), 9);
    auto r = row(*shop, 2);
    auto at = app->centreOf(*r->priceB);
    app->drag({at.x, at.y}, {at.x, at.y - 60}, 0.5); // slow: no flick
    app->frame();
    // The list moved the row under the finger: the drag ends on a buy button.
    settleAll();
    EXPECT_EQ(ops(platform::BillingCall::Op::Purchase), 0u);
    // Init is checked as well, since a first press begins with the store's initialisation and
    // would show there before any purchase.
    EXPECT_EQ(ops(platform::BillingCall::Op::Init), 0u);
    app->step(0.1);
    EXPECT_TRUE(r->visible());
    // The counterpart to the drag: a real tap on the same row does buy, so the zeros above do not
    // come from a dead button.
    press(*shop, 2);
    settleAll();
    EXPECT_EQ(ops(platform::BillingCall::Op::Purchase), 1u);
}

} // namespace
} // namespace shop_test
