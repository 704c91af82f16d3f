// The table file: its frame, the AMF 3 subset it reads and writes, and what a hostile file
// comes to (nothing, quickly, and nothing written).

#include "com/hall/setPanel/control/AccountItemGoods.h"
#include "com/hall/util/Amf3.h"
#include "com/hall/util/TableFile.h"
#include "platform/io/Files.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using com::hall::setPanel::control::AccountItemGoods;
using com::hall::util::Amf3Value;
using com::hall::util::TableFile;
namespace fs = std::filesystem;

namespace {

// The values come in as int and are narrowed one at a time, so bytes above 0x7F can be written
// plainly. Zero bytes are kept too, since the string grows by length and not up to a terminator.
std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list)
        s += char(b);
    return s;
}

// A U29 as AMF 3 writes it.
std::string u29(std::uint32_t v) {
    // The value must stay below 2^29. For example 200003, the header of an array of 100,001
    // elements, takes the three-byte branch: 200003 >> 14 is 12, the next seven bits are 26 and
    // the last seven are 67, giving 0x8C 0x9A 0x43.
    std::string s;
    if (v < 0x80) {
        s += char(v);
    } else if (v < 0x4000) {
        s += char(0x80 | (v >> 7));
        s += char(v & 0x7F);
    } else if (v < 0x200000) {
        s += char(0x80 | (v >> 14));
        s += char(0x80 | ((v >> 7) & 0x7F));
        s += char(v & 0x7F);
    } else {
        // The fourth byte carries eight bits instead of seven and has no continuation flag, so the
        // shifts are 22, 15 and 8 and not multiples of seven.
        s += char(0x80 | (v >> 22));
        s += char(0x80 | ((v >> 15) & 0x7F));
        s += char(0x80 | ((v >> 8) & 0x7F));
        s += char(v & 0xFF);
    }
    return s;
}

std::string zlibOf(const std::string& plain) {
    // The buffer starts at zlib's worst-case size, and compress2 replaces size with the length it
    // really wrote.
    uLongf size = compressBound(uLong(plain.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(plain.data()),
              uLong(plain.size()), 9);
    // Without this cut the unused end of the buffer would follow the stream as zero bytes, and the
    // reader refuses a frame with bytes after its stream.
    out.resize(size);
    return out;
}

// A frame around any body: 20 bytes before, 16 after.
std::string framed(const std::string& body, char head = 'H', char tail = 'T') {
    return std::string(20, head) + body + std::string(16, tail);
}

// Three outcomes give an empty result: nothing decoded, a value that is no list of records, and a
// list with no records. A test that must tell them apart has to look at the decoded value itself.
std::vector<std::string> ids(const std::optional<Amf3Value>& v) {
    std::vector<std::string> out;
    if (!v) return out;
    if (auto list = AccountItemGoods::listFrom(*v))
        for (auto& a : *list)
            out.push_back(a.id());
    return out;
}

// The stored form of a list with one record whose id is "7". The encoder is compared with it byte
// for byte, and the hostile cases below are cut or extended from it.
const std::string kOne =
    bytes({0x09, 0x03, 0x01, 0x0A, 0x0B, 0x01, 0x05, 0x49, 0x44, 0x06, 0x03, 0x37, 0x01});
// Two records, "a" and "b", where the second points back to the traits and the name "ID" of the
// first instead of spelling them out.
const std::string kTwoByReference = bytes({0x09, 0x05, 0x01, 0x0A, 0x0B, 0x01, 0x05, 0x49, 0x44, 0x06,
                                           0x03, 0x61, 0x01, 0x0A, 0x01, 0x00, 0x06, 0x03, 0x62, 0x01});

// Gives each test a storage directory of its own, named after the process and the test, so that
// tests run in parallel processes do not see each other's files. The storage directory and the
// random source are global settings, so both are handled here and not in the tests.
class TableFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        storage =
            fs::temp_directory_path() / ("tablefile_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so whatever an earlier run left under the same name
        // goes first; the save test relies on starting with no file.
        fs::remove_all(storage);
        fs::create_directories(storage);
        platform::Files::setStorageDir(storage);
    }
    void TearDown() override {
        // An injected source is static and would otherwise go on feeding fixed words to the tests
        // that follow.
        TableFile::setRandom({});
        fs::remove_all(storage);
    }
    fs::path storage;
};

} // namespace

TEST(Amf3, WritesTheStoredFormAndReadsTheReferenceForms) {
    auto one = com::hall::util::amf3Encode(AccountItemGoods::valueOf({AccountItemGoods("7")}));
    ASSERT_TRUE(one);
    EXPECT_EQ(*one, kOne);
    EXPECT_EQ(ids(com::hall::util::amf3Decode(kOne)), std::vector<std::string>{"7"});
    EXPECT_EQ(ids(com::hall::util::amf3Decode(kTwoByReference)), (std::vector<std::string>{"a", "b"}));
    // The empty list, and numbers as ids.
    EXPECT_EQ(*com::hall::util::amf3Encode(AccountItemGoods::valueOf({})), bytes({0x09, 0x01, 0x01}));
    EXPECT_EQ(ids(com::hall::util::amf3Decode(
                  bytes({0x09, 0x03, 0x01, 0x0A, 0x0B, 0x01, 0x05, 0x49, 0x44, 0x04, 0x7F, 0x01}))),
              std::vector<std::string>{"127"});
    // The eight bytes after the marker are a big-endian IEEE double: 0x401E followed by zeros is
    // 1.875 times 4, which is 7.5.
    std::string d = bytes(
        {0x09, 0x03, 0x01, 0x0A, 0x0B, 0x01, 0x05, 0x49, 0x44, 0x05, 0x40, 0x1E, 0, 0, 0, 0, 0, 0, 0x01});
    EXPECT_EQ(ids(com::hall::util::amf3Decode(d)), std::vector<std::string>{"7.5"});
}

// Scalars, negative and four-byte integers, strings by reference, typed objects with sealed
// members, associative parts: what goes in comes out.
TEST(Amf3, RoundTripsEveryKindItReads) {
    using T = Amf3Value::Type;
    // The integers sit on the edges of the signed 29-bit range, from -(2^28) to 2^28 - 1. The
    // value 2^29 lies outside it and can only travel as a double, so its type changes on the way
    // while its value does not.
    Amf3Value v = Amf3Value::array(
        {Amf3Value(), Amf3Value::null(), Amf3Value::boolean(true), Amf3Value::boolean(false),
         Amf3Value::integer(-1), Amf3Value::integer((1 << 28) - 1), Amf3Value::integer(-(1 << 28)),
         Amf3Value::integer(1 << 29), Amf3Value::number(-0.25), Amf3Value::string(""),
         Amf3Value::string("नमस्ते"),
         Amf3Value::object({{"ID", Amf3Value::string("x")}, {"passWord", Amf3Value::string("p")}},
                           "Account")},
        {{"named", Amf3Value::integer(3)}});
    auto encoded = com::hall::util::amf3Encode(v);
    ASSERT_TRUE(encoded);
    auto back = com::hall::util::amf3Decode(*encoded);
    ASSERT_TRUE(back);
    // The count is asserted and not just expected, because the lines below index up to element 11.
    ASSERT_EQ(back->elements().size(), 12u);
    const auto& e = back->elements();
    EXPECT_EQ(e[0].type(), T::Undefined);
    EXPECT_EQ(e[1].type(), T::Null);
    EXPECT_EQ(e[2].type(), T::True);
    EXPECT_EQ(e[3].type(), T::False);
    EXPECT_EQ(e[4].integerValue(), -1);
    EXPECT_EQ(e[5].integerValue(), (1 << 28) - 1);
    EXPECT_EQ(e[6].integerValue(), -(1 << 28));
    EXPECT_EQ(e[7].type(), T::Double); // past 29 bits
    EXPECT_EQ(e[7].doubleValue(), double(1 << 29));
    EXPECT_EQ(e[8].doubleValue(), -0.25);
    EXPECT_EQ(e[9].text(), "");
    EXPECT_EQ(e[10].text(), "नमस्ते");
    ASSERT_TRUE(e[11].member("passWord"));
    EXPECT_EQ(e[11].member("passWord")->text(), "p");
    ASSERT_EQ(back->members().size(), 1u);
    EXPECT_EQ(back->member("named")->integerValue(), 3);

    // A typed object with sealed members, and a string met twice (the second by reference).
    std::string typed = bytes({0x09, 0x05, 0x01,         // [ , ]
                               0x0A, 0x13, 0x03, 0x41,   // traits: sealed 1, class "A"
                               0x05, 0x49, 0x44,         // sealed name "ID"
                               0x06, 0x03, 0x7A,         // "z"
                               0x0A, 0x01, 0x06, 0x04}); // same traits, "z" again
    EXPECT_EQ(ids(com::hall::util::amf3Decode(typed)), (std::vector<std::string>{"z", "z"}));
}

TEST_F(TableFileTest, SavesAndLoadsWithFreshRandomWords) {
    // The first id comes back at the end, so the test also shows that order and duplicates
    // survive.
    std::vector<AccountItemGoods> list = {AccountItemGoods("10001"), AccountItemGoods("guest_7"),
                                          AccountItemGoods("10001")};
    TableFile file("armmy_info");
    EXPECT_EQ(*file.path(), storage / "armmy_info.data");
    EXPECT_FALSE(file.loadFromFile()); // no file yet
    ASSERT_TRUE(file.saveToFile(AccountItemGoods::valueOf(list)));
    auto first = *platform::Files::readAll(storage / "armmy_info.data");
    EXPECT_EQ(first.substr(0, 4), bytes({0x3C, 0xEC, 0x5F, 0xFA}));
    EXPECT_EQ(ids(file.loadFromFile()), (std::vector<std::string>{"10001", "guest_7", "10001"}));
    struct stat st {};
    ASSERT_EQ(::stat((storage / "armmy_info.data").c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ASSERT_TRUE(file.saveToFile(AccountItemGoods::valueOf(list)));
    auto second = *platform::Files::readAll(storage / "armmy_info.data");
    ASSERT_EQ(first.size(), second.size());
    // The same list is saved twice, so whatever differs is the random part: sixteen bytes after
    // the fixed four, and the last sixteen. The 36 taken off below is 20 in front plus 16 behind,
    // which leaves the compressed body, and that must not change.
    EXPECT_NE(first.substr(4, 16), second.substr(4, 16));
    EXPECT_NE(first.substr(first.size() - 16), second.substr(second.size() - 16));
    EXPECT_EQ(first.substr(20, first.size() - 36), second.substr(20, second.size() - 36));
    EXPECT_EQ(first.substr(0, 4), second.substr(0, 4));

    // Every word from 0 to 2^32 - 2, whatever the source says.
    for (double f : {0.0, 0.999999999999, 1.0, -3.0}) {
        TableFile::setRandom([f] { return f; });
        ASSERT_TRUE(file.saveToFile(AccountItemGoods::valueOf(list)));
        auto b = *platform::Files::readAll(storage / "armmy_info.data");
        // For 0.999999999999 the product with 2^32 - 1 falls just short of 4294967295, and its
        // whole part is 0xFFFFFFFE. The sources 1.0 and -3.0 lie outside the range from 0 up to 1
        // and are expected to give zero words.
        std::string word = f > 0.5 && f < 1 ? bytes({0xFF, 0xFF, 0xFF, 0xFE}) : bytes({0, 0, 0, 0});
        EXPECT_EQ(b.substr(4, 4), word) << f;
        EXPECT_EQ(b.substr(b.size() - 4), word) << f;
    }
}

TEST_F(TableFileTest, AnyHeadAndTailReadTheSame) {
    auto body = zlibOf(kTwoByReference);
    // The tail is the complement of the head, so the two never match. The head also covers the
    // four bytes that are fixed in a saved file, which shows that reading does not depend on them.
    for (char c : {'\0', '\xFF', 'x'})
        EXPECT_EQ(ids(TableFile::decode(framed(body, c, char(~c)))), (std::vector<std::string>{"a", "b"}));
}

// Each reads as nothing.
TEST_F(TableFileTest, HostileFramesAndValuesReadAsNothing) {
    const std::string good = zlibOf(kOne);
    std::string nested;
    // Each step opens an array with one element, which is the next array; the single value added
    // after the loop closes the innermost one. A reader that recursed without a limit would go
    // 10,000 calls deep.
    for (int i = 0; i < 10000; ++i)
        nested += bytes({0x09, 0x03, 0x01});
    nested += bytes({0x01});
    std::string wide = bytes({0x09}) + u29(100001 << 1 | 1) + bytes({0x01}); // 100,001 nulls: past the cap
    wide += std::string(100001, '\x01');
    std::string corrupt = good;
    corrupt[corrupt.size() / 2] ^= 0x5A;
    // Index 2 is the first byte after zlib's two-byte header, so this damages the compressed data
    // itself and not only the header check.
    corrupt[2] ^= 0x33;
    struct Case {
        const char* what;
        std::string file;
    };
    // A frame with an empty body is 20 + 16 = 36 bytes, so the first two cases sit on either side
    // of that length. The bomb is 8 MiB of zeros that compress to a few kilobytes, so the size of
    // the file alone does not give it away.
    const std::vector<Case> cases = {
        {"35 bytes", std::string(35, '\0')},
        {"36 bytes: no stream", std::string(36, '\0')},
        {"corrupt stream", framed(corrupt)},
        {"truncated stream", framed(good.substr(0, good.size() - 3))},
        {"bytes after the stream", framed(good + "xyz")},
        {"two streams", framed(good + good)},
        {"a bomb", framed(zlibOf(std::string(8 << 20, '\0')))},
        {"10,000 nested arrays", framed(zlibOf(nested))},
        {"100,001 values", framed(zlibOf(wide))},
        {"an array holding itself", framed(zlibOf(bytes({0x09, 0x03, 0x01, 0x09, 0x00})))},
        {"an object holding itself",
         framed(zlibOf(bytes({0x09, 0x03, 0x01, 0x0A, 0x0B, 0x01, 0x05, 0x49, 0x44, 0x0A, 0x02, 0x01})))},
        {"top-level object",
         framed(zlibOf(bytes({0x0A, 0x0B, 0x01, 0x05, 0x49, 0x44, 0x06, 0x03, 0x37, 0x01})))},
        {"top-level string", framed(zlibOf(bytes({0x06, 0x03, 0x37})))},
        {"top-level number", framed(zlibOf(bytes({0x04, 0x07})))},
        {"a number element", framed(zlibOf(bytes({0x09, 0x03, 0x01, 0x04, 0x01})))},
        {"an object without ID",
         framed(zlibOf(bytes({0x09, 0x03, 0x01, 0x0A, 0x0B, 0x01, 0x03, 0x78, 0x06, 0x03, 0x37, 0x01})))},
        {"an ID that is true",
         framed(zlibOf(bytes({0x09, 0x03, 0x01, 0x0A, 0x0B, 0x01, 0x05, 0x49, 0x44, 0x03, 0x01})))},
        {"named array members", framed(zlibOf(bytes({0x09, 0x01, 0x03, 0x61, 0x01, 0x01})))},
        {"externalizable traits", framed(zlibOf(bytes({0x09, 0x03, 0x01, 0x0A, 0x07, 0x03, 0x41, 0x01})))},
        {"marker 0x0C", framed(zlibOf(bytes({0x09, 0x03, 0x01, 0x0C, 0x03, 0x00})))},
        {"a date", framed(zlibOf(bytes({0x09, 0x03, 0x01, 0x08, 0x01, 0, 0, 0, 0, 0, 0, 0, 0})))},
        {"a string past the end", framed(zlibOf(bytes({0x09, 0x03, 0x01, 0x06, 0xFF, 0xFF, 0x7F})))},
        {"a string reference to nothing", framed(zlibOf(bytes({0x09, 0x03, 0x01, 0x06, 0x02})))},
        {"a traits reference to nothing", framed(zlibOf(bytes({0x09, 0x03, 0x01, 0x0A, 0x05, 0x01})))},
        {"a count of 2^28 with three bytes left",
         framed(zlibOf(bytes({0x09, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x01, 0x01})))},
        {"a value cut short", framed(zlibOf(kOne.substr(0, kOne.size() - 1)))},
        {"a value then more", framed(zlibOf(kOne + bytes({0x01})))},
        {"over 1 MiB", framed(zlibOf(kOne)) + std::string(1 << 20, '\0')},
    };
    for (const auto& c : cases) {
        auto v = TableFile::decode(c.file);
        // Either layer may refuse. Some cases, such as a number as an element, are well-formed AMF
        // 3 that can decode, and then the conversion to records has to turn them down.
        EXPECT_TRUE(!v || !AccountItemGoods::listFrom(*v)) << c.what;
        // The same bytes go through the disk as well, each case replacing the file of the one
        // before.
        ASSERT_TRUE(platform::Files::write(storage / "armmy_info.data", c.file));
        EXPECT_TRUE(ids(TableFile("armmy_info").loadFromFile()).empty()) << c.what;
    }
}

// References are shared, never copied: a chain in which every level holds the one before
// twice (2^29 values if copied out), and one wide record met 50,000 times, read at the cost of
// their bytes.
TEST_F(TableFileTest, ReferencesDoNotMultiplyTheWork) {
    std::string chain = bytes({0x09}) + u29(30 << 1 | 1) + bytes({0x01}); // 30 levels
    chain += bytes({0x09, 0x03, 0x01, 0x01});                             // level 0: [null]
    // The outer array is object 0 and level 0 is object 1, so level k - 1 is object k, and a
    // reference to it is k << 1, written here as 2 * k. The largest, 58, still fits in one byte.
    for (int k = 1; k < 30; ++k)
        chain += bytes({0x09, 0x05, 0x01, 0x09, 2 * k, 0x09, 2 * k}); // [level k-1, level k-1] by reference
    auto levels = com::hall::util::amf3Decode(chain);
    ASSERT_TRUE(levels);
    // The last level's first element is level 28, reached by reference. An equal identity shows it
    // is the very same node as the one in the outer list and not an equal copy.
    EXPECT_EQ(levels->elements().back().elements().front().identity(), levels->elements()[28].identity());
    EXPECT_FALSE(AccountItemGoods::listFrom(*levels));
    // Written out without references it would be 2^29 values: the writer stops at its limits.
    EXPECT_FALSE(com::hall::util::amf3Encode(*levels));
    // A list of lists is no list of records.
    EXPECT_TRUE(ids(TableFile::decode(framed(zlibOf(chain)))).empty());

    const std::uint32_t count = 50000;
    std::string wide = bytes({0x09}) + u29(count << 1 | 1) + bytes({0x01, 0x0A, 0x0B, 0x01});
    // 40,000 members before the ID, each named "k" (by reference after the first).
    wide += bytes({0x03, 0x6B, 0x01});
    // Index 0 is the name "k", since the empty class name takes no place in the string table.
    // Searching these members afresh for each of the 50,000 entries would mean 2,000,000,000
    // visits.
    for (int i = 1; i < 40000; ++i)
        wide += bytes({0x00, 0x01});
    wide += bytes({0x05, 0x49, 0x44, 0x06, 0x03, 0x37, 0x01});
    // The outer array is object 0 and the record is object 1, so the reference is 1 << 1 = 2.
    for (std::uint32_t i = 1; i < count; ++i)
        wide += bytes({0x0A, 0x02}); // the same record
    auto list = com::hall::util::amf3Decode(wide);
    ASSERT_TRUE(list);
    auto records = AccountItemGoods::listFrom(*list);
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), count);
    EXPECT_EQ(records->back().id(), "7");
    EXPECT_TRUE(records->back().hasMore());

    // One long id shared by 20,000 records would be 20 GB of ids: no list.
    std::string longId =
        bytes({0x09}) + u29(20000 << 1 | 1) + bytes({0x01, 0x0A, 0x0B, 0x01, 0x05, 0x49, 0x44, 0x06});
    longId += u29(1000000 << 1 | 1) + std::string(1000000, 'x') + bytes({0x01});
    for (int i = 1; i < 20000; ++i)
        longId += bytes({0x0A, 0x02});
    auto shared = com::hall::util::amf3Decode(longId);
    // Decoding succeeds because the id is held once, at about a megabyte; the refusal has to come
    // from the step that would give each record its own string.
    ASSERT_TRUE(shared);
    EXPECT_FALSE(AccountItemGoods::listFrom(*shared));
}
