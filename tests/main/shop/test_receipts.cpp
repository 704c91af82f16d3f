// A charged purchase the storage cannot keep, or that a damaged pending file loses, is never lost:
// the store keeps the item unconsumed until the server has credited it, and each lobby entry
// verifies what the store still owns. Each is credited exactly once (the devserver's order book).

#include "ShopFixture.h"

#include "StorageDamage.h"
#include "com/hall/shop/ShopItems.h"
#include "platform/io/Files.h"

#include <optional>

namespace shop_test {
namespace {

namespace fs = std::filesystem;
using com::hall::shop::PendingPurchases;
using com::hall::shop::ShopItemCoins;
using com::hall::shop::ShopPurchase;
using storage_damage::Damage;

class Receipts : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        // The store's own disk, outside the game's storage folder.
        storeFile = storage.parent_path() / (storage.filename().string() + "_store.json");
        fs::remove(storeFile);
        store->setRecordFile(storeFile);
    }
    void TearDown() override {
        ShopTest::TearDown();
        fs::remove(storeFile);
    }

    // Presses pack i of the shop and waits until everything it started is over.
    void buy(int i) {
        auto shop = openShop();
        auto r = std::dynamic_pointer_cast<ShopItemCoins>(shop->scroll->getItemByIndex(i));
        ASSERT_TRUE(r);
        auto at = app->centreOf(*r->priceB);
        app->tap(at.x, at.y);
        settleAll();
        if (app->find("alertOk")) {
            app->tap("alertOk");
            app->step(0.5);
        }
        ASSERT_TRUE(app->tap("backB"));
        ASSERT_TRUE(pumpUntil([&] { return lobby->content->numChildren() == 0; }));
    }
    void settleAll() {
        EXPECT_TRUE(pumpUntil([&] {
            return !busy() && store->answers().pending() == 0 &&
                   ShopPurchase::getInstance()->requestsUnderWay() == 0 &&
                   !ShopPurchase::getInstance()->resending();
        }));
        idle(4);
        EXPECT_TRUE(pumpUntil([&] { return store->answers().pending() == 0; }));
    }
    // What a new run knows: the files, the store's own record file and the server.
    void killAndStartAgain() {
        ShopPurchase::getInstance()->resetForTests();
        com::core::datas::AppStoreShopData::instance().resetForTests();
        platform::Services::reset();
        store = platform::Services::desktopStoreBilling();
        store->setRecordFile(storeFile);
    }
    void enterLobbyAgain() {
        HallHooks::runLobbyEntryHooks();
        settleAll();
    }
    std::size_t orders() const {
        return server->store().read([](const auto& d) { return d.orders.size(); });
    }
    std::string me() { return PlayerDataBase::instance().playerId; }
    fs::path pendingFile() const { return storage / PendingPurchases::FILE_NAME; }
    // The files set aside beside the pending file, by the word in their name.
    std::vector<fs::path> aside(const std::string& word) const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(storage))
            if (e.path().filename().string().starts_with(std::string(PendingPurchases::FILE_NAME) + "." +
                                                         word + "-"))
                found.push_back(e.path());
        return found;
    }
    fs::path storeFile;
};

// A full or read-only storage folder: the purchase stays only in memory and the player is told
// so once; after a kill the store's record brings it back and the next lobby entry credits it.
TEST_F(Receipts, AChargedPurchaseTheStorageCannotKeepIsCreditedOnceAfterAKill) {
    enterLobby();
    const int64_t before = coins(me());
    platform::Files::setWriteHook([dir = storage](const fs::path&, const fs::path& target) {
        return target.lexically_relative(dir).native().rfind("..", 0) == 0; // every write inside fails
    });
    server->setFault("purchaseSuccessVerify", devserver::Fault::drop());
    auto shop = openShop();
    auto r = std::dynamic_pointer_cast<ShopItemCoins>(shop->scroll->getItemByIndex(0));
    ASSERT_TRUE(r);
    auto at = app->centreOf(*r->priceB);
    app->tap(at.x, at.y);
    settleAll();
    EXPECT_EQ(alertText(), ShopPurchase::NOT_KEPT_TEXT);
    ASSERT_EQ(ShopPurchase::getInstance()->pending().entries().size(), 1u);
    EXPECT_FALSE(ShopPurchase::getInstance()->pending().saved());
    EXPECT_FALSE(fs::exists(pendingFile()));
    app->step(0.5);
    app->screenshot("shop_purchase_not_kept.png");
    ASSERT_TRUE(app->tap("alertOk"));
    app->step(0.5);
    auto second = std::dynamic_pointer_cast<ShopItemCoins>(shop->scroll->getItemByIndex(1));
    ASSERT_TRUE(second);
    at = app->centreOf(*second->priceB);
    app->tap(at.x, at.y); // a second one: told once only
    settleAll();
    EXPECT_EQ(alertText(), com::core::util::HttpDataBase::BAD_CONNECTION_TEXT);
    EXPECT_EQ(ShopPurchase::getInstance()->pending().entries().size(), 2u);
    EXPECT_EQ(credits(me(), 3), 0u);

    killAndStartAgain();
    EXPECT_TRUE(store->owned("teenpatti_coins_1"));
    EXPECT_TRUE(ShopPurchase::getInstance()->pending().entries().empty());
    platform::Files::setWriteHook({});
    server->clearFaults();
    enterLobbyAgain();
    EXPECT_EQ(credits(me(), 3), 2u);
    EXPECT_EQ(orders(), 2u);
    EXPECT_EQ(coins(me()), before + 50000 + 150000);
    EXPECT_EQ(PlayerDataBase::instance().haveMoney, double(before + 50000 + 150000));
    EXPECT_FALSE(store->owned("teenpatti_coins_1"));
    EXPECT_FALSE(store->owned("teenpatti_coins_2"));
    EXPECT_TRUE(ShopPurchase::getInstance()->pending().entries().empty());

    enterLobbyAgain(); // and never again
    EXPECT_EQ(credits(me(), 3), 2u);
}

// A write that fails is tried again at the next lobby entry; once it goes through, nothing is said.
TEST_F(Receipts, AFailedWriteIsTriedAgainBeforeTheNextRound) {
    enterLobby();
    platform::Files::setWriteHook([](const fs::path&, const fs::path&) { return false; });
    server->setFault("purchaseSuccessVerify", devserver::Fault::drop());
    buy(0);
    EXPECT_FALSE(ShopPurchase::getInstance()->pending().saved());
    platform::Files::setWriteHook({});
    server->setFault("purchaseSuccessVerify", devserver::Fault::drop()); // still failing: stays pending
    enterLobbyAgain();
    EXPECT_TRUE(ShopPurchase::getInstance()->pending().saved());
    auto text = platform::Files::readAll(pendingFile());
    ASSERT_TRUE(text);
    EXPECT_EQ(Json::parse(*text)["purchases"].size(), 1u);
}

// The pending file of an earlier run, damaged each way (or with an entry of no known form beside a
// good one): what reads is sent, what does not is set aside (an open failure apart from damage),
// and the receipt it held comes back from the store: credited exactly once.
TEST_F(Receipts, ADamagedPendingFileLosesNoReceipt) {
    enterLobby();
    struct Row {
        std::string what;
        std::optional<Damage> damage; // none: an unknown entry is added beside the good one
        std::string asideWord;        // "" none, "unreadable" damage, "unopened" an open failure
    };
    std::vector<Row> rows = {{"an unknown entry beside a good one", std::nullopt, "unreadable"},
                             {"missing", Damage::Missing, ""},
                             {"empty", Damage::Empty, "unreadable"},
                             {"cut short", Damage::CutShort, "unreadable"},
                             {"random", Damage::Random, "unreadable"},
                             {"a directory", Damage::Directory, "unopened"},
                             {"a link out of storage", Damage::LinkOut, "unopened"},
                             {"a FIFO", Damage::Fifo, "unopened"},
                             {"unreadable", Damage::Unreadable, "unopened"}};
    std::size_t credited = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        server->setFault("purchaseSuccessVerify", devserver::Fault::drop());
        buy(0);
        server->clearFaults();
        ASSERT_TRUE(store->owned("teenpatti_coins_1"));
        ASSERT_TRUE(fs::exists(pendingFile()));
        const Json unknown = {{"key", "X-1"}, {"method", "purchaseSomethingElse"}, {"datas", {{"a", 1}}}};
        std::optional<storage_damage::FifoWatch> fifo;
        if (!row.damage) {
            Json doc = Json::parse(*platform::Files::readAll(pendingFile()));
            doc["purchases"].push_back(unknown);
            ASSERT_TRUE(platform::Files::write(pendingFile(), doc.dump(), 0600));
        } else if (*row.damage == Damage::Fifo) {
            fifo.emplace(pendingFile());
        } else {
            storage_damage::damage(pendingFile(), *row.damage, storage.parent_path() / "outside");
        }

        killAndStartAgain();
        enterLobbyAgain();
        ++credited;
        EXPECT_EQ(credits(me(), 3), credited);
        EXPECT_EQ(orders(), credited);
        EXPECT_FALSE(store->owned("teenpatti_coins_1"));
        EXPECT_TRUE(ShopPurchase::getInstance()->pending().entries().empty());
        if (fifo) {
            EXPECT_FALSE(fifo->rescued()) << "the pending file's FIFO was waited on";
        }
        if (row.asideWord.empty()) {
            EXPECT_TRUE(aside("unreadable").empty() && aside("unopened").empty());
        } else {
            ASSERT_EQ(aside(row.asideWord).size(), 1u) << row.asideWord;
        }
        if (!row.damage) { // only the unknown entry was set aside; the good one went
            auto kept = platform::Files::readAll(aside("unreadable").front());
            ASSERT_TRUE(kept);
            EXPECT_EQ(Json::parse(*kept)["purchases"], Json::array({unknown}));
        }
        fifo.reset();
        for (const auto& word : {"unreadable", "unopened"})
            for (const auto& p : aside(word))
                fs::remove_all(p);
        fs::remove_all(pendingFile());
    }
}

} // namespace
} // namespace shop_test
