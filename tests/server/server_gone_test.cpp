// A server that goes away while a host has the book open, through a relay of the test's
// own: a clear status with the driver's words, no hang, nothing lost, and the next call
// works once the server is back.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "messages.h"
#include "core/store.h"
#include "server/odbc_connection.h"
#include "server_book.h"
#include "server_books.h"
#include "server_relay.h"

using Ids_ = std::vector<std::string>;

namespace {

// Far above the store's own bounds (a login gives up after 3 s), far below a hang.
const DWORD kNoHang = 10000;
// A call on a server that stops answering: beyond the bound of a round trip and a login.
const DWORD kFrozenHang = 60000;

class ServerGone : public testing::Test {
protected:
    void SetUp() override
    {
        direct_ = NewServerBook("direct.pbk");
        ASSERT_FALSE(direct_.empty());
        relay_ = std::make_unique<ServerRelay>(PortOf(TestServer()));
        ASSERT_NE(relay_->Port(), 0);
        path_ = direct_.substr(0, direct_.size() - strlen("direct.pbk")) + "relayed.pbk";
        WriteLink(path_, WithPort(LinkConnection(direct_), relay_->Port()));
        for (const char* id : {"A", "B", "C"}) {
            PhoneBookRecord entry = Entry(id);
            ASSERT_EQ(ADDPHONEBOOKENTRY(path_.c_str(), &entry), DIRSTORE_OK);
        }
    }

    std::string direct_;  // the same book, not through the relay
    std::string path_;
    std::unique_ptr<ServerRelay> relay_;
};

}  // namespace

TEST_F(ServerGone, aStoppedServerGivesTheUnreachableStatusAtOnceAndTheNextCallWorksWhenItIsBack)
{
    DWORD position = 0;
    ASSERT_EQ(FINDPHONEBOOKENTRYNAME(path_.c_str(), "B", &position), DIRSTORE_OK);
    relay_->Stop();

    PhoneBookRecord d = Entry("D");
    PhoneBookRecord changed = Entry("B", "changed");
    DWORD count = 0;
    DWORD started = GetTickCount();
    EXPECT_EQ(ADDPHONEBOOKENTRY(path_.c_str(), &d), DIRSTORE_SERVER_UNREACHABLE);
    EXPECT_LT(GetTickCount() - started, kNoHang) << "the add hung";
    std::string message = dirstore::StatusMessage(DIRSTORE_SERVER_UNREACHABLE);
    EXPECT_EQ(message.rfind("The phone book server cannot be reached\n", 0), 0u) << message;
    EXPECT_NE(message.find(path_), std::string::npos) << message;
    EXPECT_NE(message.find("The server's driver said: "), std::string::npos) << message;
    EXPECT_EQ(message.find(LinkConnection(path_)), std::string::npos) << "the message shows the connection";

    started = GetTickCount();
    EXPECT_EQ(SETPHONEBOOKENTRY(path_.c_str(), position, &changed, -1, nullptr), DIRSTORE_SERVER_UNREACHABLE);
    EXPECT_EQ(GETNUMPHONEBOOKENTRIES(path_.c_str(), &count), DIRSTORE_SERVER_UNREACHABLE);
    WORD status = 0;
    Ids(path_, nullptr, &status);
    EXPECT_EQ(status, DIRSTORE_SERVER_UNREACHABLE);
    EXPECT_FALSE(ISOURPHONEBOOK(path_.c_str()));
    EXPECT_LT(GetTickCount() - started, 4 * kNoHang) << "calls hung";

    relay_->Start();
    ASSERT_EQ(GETNUMPHONEBOOKENTRIES(path_.c_str(), &count), DIRSTORE_OK);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(Ids(path_), (Ids_{"A", "B", "C"})) << "a call the server never saw was applied";
    // The position found before the server went away is still B's: nobody changed the book.
    EXPECT_EQ(SETPHONEBOOKENTRY(path_.c_str(), position, &changed, -1, nullptr), DIRSTORE_OK);
    EXPECT_EQ(ADDPHONEBOOKENTRY(path_.c_str(), &d), DIRSTORE_OK);
    EXPECT_EQ(Ids(direct_), (Ids_{"A", "B", "C", "D"}));
    EXPECT_TRUE(HoldsOnServer(direct_, "(SELECT count(*) FROM phone_book_entries"
                                       " WHERE record_id = 'B'::bytea AND last_name = 'changed'::bytea) = 1"));
}

TEST_F(ServerGone, aConnectionCutBetweenTwoCallsIsMadeAgainWithinTheNextCall)
{
    DWORD position = 0;
    ASSERT_EQ(FINDPHONEBOOKENTRYNAME(path_.c_str(), "C", &position), DIRSTORE_OK);
    relay_->Cut();
    EXPECT_EQ(DELETEPHONEBOOKENTRY(path_.c_str(), position, nullptr), DIRSTORE_OK);
    relay_->Cut();
    EXPECT_EQ(PACKPHONEBOOK(path_.c_str()), DIRSTORE_OK);
    relay_->Cut();
    PhoneBookRecord d = Entry("D");
    EXPECT_EQ(ADDPHONEBOOKENTRY(path_.c_str(), &d), DIRSTORE_OK);
    relay_->Cut();
    EXPECT_EQ(Ids(path_), (Ids_{"A", "B", "D"}));
    EXPECT_EQ(Ids(direct_), (Ids_{"A", "B", "D"})) << "a change was made twice or not at all";
}

TEST_F(ServerGone, anotherProgramsChangeWhileTheServerWasAwayStillMakesOldPositionsStale)
{
    DWORD position = 0;
    ASSERT_EQ(FINDPHONEBOOKENTRYNAME(path_.c_str(), "C", &position), DIRSTORE_OK);
    relay_->Stop();
    // Another program, not behind this relay, deletes A and packs.
    ASSERT_EQ(RunOnServer(direct_, "DELETE FROM phone_book_entries WHERE record_id = 'A'::bytea;"
                                   " UPDATE phone_book SET revision = revision + 1"),
              "");
    PhoneBookRecord read;
    EXPECT_EQ(GETPHONEBOOKENTRY(path_.c_str(), position, &read, nullptr), DIRSTORE_SERVER_UNREACHABLE);
    relay_->Start();
    EXPECT_EQ(DELETEPHONEBOOKENTRY(path_.c_str(), position, nullptr), DIRSTORE_CHANGED_ELSEWHERE);
    EXPECT_EQ(Ids(path_), (Ids_{"B", "C"}));
}

// Within the store's bounds whatever the server does: a call on the open connection gives
// up on the statement's answer, a later one on the login, and neither is tried twice.
TEST_F(ServerGone, aServerThatStopsAnsweringGivesTheUnreachableStatusWithinTheBoundAndNothingIsLost)
{
    DWORD position = 0;
    ASSERT_EQ(FINDPHONEBOOKENTRYNAME(path_.c_str(), "B", &position), DIRSTORE_OK);
    relay_->Freeze();
    PhoneBookRecord d = Entry("D");
    DWORD count = 0;
    // What a loaded machine adds to a bound; far less than one more attempt.
    const DWORD kSlack = 2000;
    const DWORD kAnswerBound = dirstore::OdbcConnection::kAnswerSeconds * 1000 + kSlack;
    const DWORD kLoginBound = dirstore::OdbcConnection::kLoginSeconds * 1000 + kSlack;
    const struct {
        const char* call;
        std::function<WORD()> run;
        DWORD bound;
    } calls[] = {
        {"add on the open connection", [&] { return ADDPHONEBOOKENTRY(path_.c_str(), &d); }, kAnswerBound},
        {"count, logging in anew", [&] { return GETNUMPHONEBOOKENTRIES(path_.c_str(), &count); }, kLoginBound},
        {"read, logging in anew", [&] {
             PhoneBookRecord read;
             return GETPHONEBOOKENTRY(path_.c_str(), position, &read, nullptr);
         }, kLoginBound},
        {"count in a program that starts now", [&] {
             dirstore::CloseCachedStore();
             return GETNUMPHONEBOOKENTRIES(path_.c_str(), &count);
         }, kLoginBound},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.call);
        // The call on a thread of its own, so that a hang fails the test instead of holding it.
        std::atomic<WORD> status{0xFFFF};
        DWORD started = GetTickCount();
        std::thread call([&] { status = c.run(); });
        while (status == 0xFFFF && GetTickCount() - started < kFrozenHang)
            Sleep(50);
        DWORD took = GetTickCount() - started;
        if (status == 0xFFFF)
            relay_->Thaw();
        call.join();
        EXPECT_EQ(status, DIRSTORE_SERVER_UNREACHABLE);
        EXPECT_LT(took, c.bound) << "the call waited on the frozen server beyond the bound";
    }
    relay_->Thaw();
    ASSERT_EQ(GETNUMPHONEBOOKENTRIES(path_.c_str(), &count), DIRSTORE_OK);
    EXPECT_EQ(Ids(path_), (Ids_{"A", "B", "C"})) << "a call the server never answered was applied";
}

namespace {

struct Delivered {
    ServerRelay* relay;
    std::vector<DWORD> positions;
};

// Cuts the connection as the tenth entry comes in, so that the reading's next part finds
// it lost.
WORD WINAPI CutAtTenth(void* context, DWORD position, WORD, WORD, const char*, const PhoneBookRecord*)
{
    auto* delivered = static_cast<Delivered*>(context);
    delivered->positions.push_back(position);
    if (delivered->positions.size() == 10)
        delivered->relay->Cut();
    return 0;
}

}  // namespace

// A whole reading is handed over in parts, each read in a transaction of its own: a
// connection lost between two is made again for the next part, and no entry comes twice.
TEST_F(ServerGone, aConnectionLostDuringAWholeReadIsMadeAgainAndNoEntryComesTwice)
{
    std::vector<PhoneBookRecord> many;
    for (int i = 0; i < 4500; ++i)
        many.push_back(Entry(("M" + std::to_string(i)).c_str()));
    ASSERT_EQ(SAVEPHONEBOOKENTRIES(path_.c_str(), many.data(), static_cast<DWORD>(many.size())), DIRSTORE_OK);
    Delivered delivered{relay_.get(), {}};
    EXPECT_EQ(READPHONEBOOKENTRIES(path_.c_str(), CutAtTenth, &delivered), DIRSTORE_OK);
    ASSERT_EQ(delivered.positions.size(), 4503u);
    for (size_t i = 0; i < delivered.positions.size(); ++i)
        ASSERT_EQ(delivered.positions[i], i + 1) << "an entry came twice or out of order";
}
