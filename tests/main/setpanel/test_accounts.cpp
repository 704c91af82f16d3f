// The accounts tab over the stored accounts file: its rows, deleting, a password at rest, a
// hostile file and a write that fails.

#include "SetPanelFixture.h"
#include "StorageDamage.h"

#include "com/component/PanelScrollV.h"
#include "com/hall/setPanel/control/AccountPanelControl.h"
#include "com/hall/setPanel/control/SetPanelControl.h"
#include "com/hall/setPanel/view/AccountPanel.h"
#include "com/hall/setPanel/view/SetPanel.h"
#include "platform/display/Button.h"
#include "platform/display/TextField.h"

using namespace setpanel_test;
using com::hall::setPanel::control::AccountItemGoods;
using com::hall::setPanel::control::AccountPanelControl;
using com::hall::setPanel::control::SetPanelControl;
using com::hall::setPanel::view::AccountPanel;
using com::hall::setPanel::view::SetPanel;
using com::hall::util::Amf3Value;
using com::hall::util::TableFile;

namespace {
class Accounts : public SetPanelTest {
protected:
    fs::path file() { return storage / "armmy_info.data"; }
    std::string bytesOnDisk() { return platform::Files::readAll(file()).value_or(""); }

    void store(const std::vector<Amf3Value>& records) {
        ASSERT_TRUE(TableFile("armmy_info").saveToFile(Amf3Value::array(records)));
    }
    static Amf3Value record(const std::string& id, const std::string& password = {}) {
        Amf3Value::Members m = {{"ID", Amf3Value::string(id)}};
        if (!password.empty()) m.emplace_back("passWord", Amf3Value::string(password));
        return Amf3Value::object(std::move(m));
    }
    std::vector<std::string> storedIds() {
        std::vector<std::string> out;
        auto v = TableFile::decode(bytesOnDisk());
        if (!v) return out;
        if (auto list = AccountItemGoods::listFrom(*v))
            for (auto& a : *list)
                out.push_back(a.id());
        return out;
    }
    std::string storedPlain() {
        auto b = bytesOnDisk();
        if (b.size() < 36) return {};
        return TableFile::inflateExactly(std::string_view(b).substr(20, b.size() - 36), 1 << 20).value_or("");
    }

    // The settings popup opened on the accounts tab from code, as nothing in the lobby does.
    std::shared_ptr<AccountPanel> openTab() {
        lobby->showsetPanel("index");
        settleAll();
        auto c = SetPanelControl::instance();
        if (!c) return nullptr;
        c->showPanelByType(SetPanel::ACCOUNTS);
        app->frame();
        auto popup = c->setPanel.lock();
        return popup ? popup->accountPanel : nullptr;
    }
    static std::vector<std::string> shown(const AccountPanel& tab) {
        std::vector<std::string> out;
        for (auto& row : tab.rows())
            out.push_back(row->idT->text());
        return out;
    }
};
} // namespace

TEST_F(Accounts, RowsInFileOrderAndDeletingRewritesTheFile) {
    std::vector<Amf3Value> records;
    for (int i = 1; i <= 14; ++i)
        records.push_back(record("guest_" + std::to_string(100 + i)));
    records.insert(records.begin() + 2, record("guest_101")); // a second row of one id
    store(records);
    auto tab = openTab();
    ASSERT_TRUE(tab);
    auto rows = shown(*tab);
    ASSERT_EQ(rows.size(), 15u);
    EXPECT_EQ(rows[0], "guest_101");
    EXPECT_EQ(rows[2], "guest_101");
    EXPECT_EQ(rows[14], "guest_114");
    int visible = 0;
    for (auto& row : tab->rows())
        visible += row->visible();
    EXPECT_LE(visible, 12);
    app->screenshot("settings_accounts.png");
    EXPECT_FALSE(missingTextureTraced());

    // The first row's button: the first row and the first record of that id go.
    ASSERT_TRUE(app->tap("deleteB"));
    app->frame();
    rows = shown(*tab);
    ASSERT_EQ(rows.size(), 14u);
    EXPECT_EQ(rows[0], "guest_102");
    EXPECT_EQ(rows[1], "guest_101");
    auto ids = storedIds();
    ASSERT_EQ(ids.size(), 14u);
    EXPECT_EQ(ids[0], "guest_102");
    EXPECT_EQ(ids[1], "guest_101");

    // An empty id, or one that no row has, deletes and writes nothing.
    auto before = bytesOnDisk();
    tab->control()->deleDataByID("");
    tab->control()->deleDataByID("nobody");
    EXPECT_EQ(bytesOnDisk(), before);

    // Down to the last record: the file stays, holding an empty list.
    for (auto& id : std::vector<std::string>(rows))
        tab->control()->deleDataByID(id);
    EXPECT_TRUE(tab->rows().empty());
    EXPECT_TRUE(fs::exists(file()));
    EXPECT_EQ(storedPlain(), std::string("\x09\x01\x01", 3));
}

// The tab at 1280x720, where the design stage stretches unevenly.
class AccountsAt1280x720 : public Accounts {
protected:
    AccountsAt1280x720() { width = 1280, height = 720; }
};

TEST_F(AccountsAt1280x720, RowsOnTheSmallerScreen) {
    fitScreen();
    std::vector<Amf3Value> records;
    for (int i = 1; i <= 14; ++i)
        records.push_back(record("guest_" + std::to_string(100 + i)));
    store(records);
    auto tab = openTab();
    ASSERT_TRUE(tab);
    EXPECT_EQ(shown(*tab).size(), 14u);
    app->screenshot("settings_accounts_1280x720.png");
    EXPECT_FALSE(missingTextureTraced());
}

// A record that carries a password is shown by its id, and the file is written again at once
// with ids alone; nothing of the records reaches the trace.
TEST_F(Accounts, APasswordAtRestIsRewrittenAway) {
    store({record("10001", "hunter2-secret"), record("10002")});
    ASSERT_NE(storedPlain().find("hunter2-secret"), std::string::npos);
    auto tab = openTab();
    ASSERT_TRUE(tab);
    EXPECT_EQ(shown(*tab), (std::vector<std::string>{"10001", "10002"}));
    EXPECT_EQ(storedIds(), (std::vector<std::string>{"10001", "10002"}));
    EXPECT_EQ(storedPlain().find("hunter2-secret"), std::string::npos);
    EXPECT_EQ(storedPlain().find("passWord"), std::string::npos);
    for (const auto& line : app->trace()) {
        EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
        EXPECT_EQ(line.find("10001"), std::string::npos) << line;
    }
}

// Files that are not a list of records: a blank tab, and the file left byte for byte.
TEST_F(Accounts, AHostileFileShowsNothingAndStaysAsItWas) {
    std::string good = *TableFile::encode(Amf3Value::array({record("a", "pw")}));
    std::string corrupt = good;
    corrupt[25] ^= 0x40;
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"short", good.substr(0, 35)},
        {"corrupt", corrupt},
        {"a top-level object", *TableFile::encode(record("a", "pw"))},
        {"a password beside a number",
         *TableFile::encode(Amf3Value::array({record("a", "pw"), Amf3Value::integer(4)}))},
        {"over 1 MiB", good + std::string(1 << 20, 'x')},
    };
    for (const auto& [what, bytes] : cases) {
        ASSERT_TRUE(platform::Files::write(file(), bytes));
        auto tab = openTab();
        ASSERT_TRUE(tab) << what;
        EXPECT_TRUE(tab->rows().empty()) << what;
        EXPECT_TRUE(tab->acounts.empty()) << what;
        EXPECT_EQ(bytesOnDisk(), bytes) << what;
        ASSERT_TRUE(app->tap("backB"));
        app->step(0.5);
    }
    // No regular file in its place (a folder, a FIFO, a link out of storage, one that does not
    // open): blank at once, and what stands there is left.
    for (auto damage : {storage_damage::Damage::Directory, storage_damage::Damage::Fifo,
                        storage_damage::Damage::LinkOut, storage_damage::Damage::Unreadable}) {
        storage_damage::damage(file(), damage, file().parent_path().parent_path() / "outside");
        std::optional<storage_damage::FifoWatch> fifo;
        if (damage == storage_damage::Damage::Fifo) fifo.emplace(file());
        const auto kind = fs::symlink_status(file()).type();
        auto tab = openTab();
        ASSERT_TRUE(tab) << storage_damage::name(damage);
        EXPECT_TRUE(tab->rows().empty()) << storage_damage::name(damage);
        EXPECT_EQ(fs::symlink_status(file()).type(), kind) << storage_damage::name(damage);
        if (fifo) {
            EXPECT_FALSE(fifo->rescued());
        }
        ASSERT_TRUE(app->tap("backB"));
        app->step(0.5);
        fifo.reset();
        fs::remove_all(file());
    }
    // No file at all: blank, and none is made.
    fs::remove(file());
    auto tab = openTab();
    ASSERT_TRUE(tab);
    EXPECT_TRUE(tab->rows().empty());
    EXPECT_FALSE(fs::exists(file()));
}

// A write that fails is traced without contents, the list stays as shown, and the next
// deletion writes everything that is left.
TEST_F(Accounts, AFailedWriteKeepsTheListAndTheNextDeletionWrites) {
    store({record("one"), record("two"), record("three")});
    auto before = bytesOnDisk();
    auto tab = openTab();
    ASSERT_TRUE(tab);
    platform::Files::setWriteHook([](const fs::path&, const fs::path&) { return false; });
    tab->control()->deleDataByID("one");
    EXPECT_EQ(shown(*tab), (std::vector<std::string>{"two", "three"}));
    EXPECT_EQ(bytesOnDisk(), before);
    bool traced = false;
    for (const auto& line : app->trace()) {
        if (line.find("armmy_info.data could not be written") != std::string::npos) traced = true;
        EXPECT_EQ(line.find("three"), std::string::npos) << line;
    }
    EXPECT_TRUE(traced);
    platform::Files::setWriteHook({});
    tab->control()->deleDataByID("two");
    EXPECT_EQ(storedIds(), std::vector<std::string>{"three"});
    EXPECT_EQ(AccountPanelControl::instance(), tab->control());
}
