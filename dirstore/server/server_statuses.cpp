// What the server's and the driver's failures mean for the user, as statuses.
#include <cstring>
#include <new>

#include "dirstore.h"
#include "messages.h"
#include "server/server_store.h"

namespace dirstore {
namespace {

bool Starts(const std::string& text, const char* prefix)
{
    return text.compare(0, strlen(prefix), prefix) == 0;
}

bool Mentions(const std::string& words, const char* what)
{
    return words.find(what) != std::string::npos;
}

// What a failed connection attempt means for the user: a server that is not there, or
// one (or an ODBC set-up: the driver manager's own words, such as a driver that is not
// installed) that turned this program down.
WORD ConnectStatusOf(const OdbcError& error)
{
    const std::string& words = error.words;
    if (Starts(error.state, "IM") || Starts(error.state, "28") || error.state == "3D000" || error.state == "08004" ||
        Mentions(words, "Driver Manager]") ||
        Mentions(words, "authentication") || Mentions(words, "password") || Mentions(words, "does not exist") ||
        Mentions(words, "no pg_hba.conf entry") || Mentions(words, "Data source name"))
        return DIRSTORE_SERVER_REFUSED;
    return DIRSTORE_SERVER_UNREACHABLE;
}

}  // namespace

WORD ServerStore::ConnectStatus(const OdbcError& error)
{
    return ConnectStatusOf(error);
}

void ServerStore::FailWith(const OdbcError& error)
{
    if (error.lost || error.unanswered) {
        // The next call connects anew.
        db_.reset();
        NoteDriverWords(error.words);
        Fail(DIRSTORE_SERVER_UNREACHABLE);
    }
    const std::string& state = error.state;
    if (state == "55P03" || state == "40P01" || state == "40001" || state == "57014")
        Fail(DIRSTORE_BUSY);
    if (state == "42501" || state == "25006") {
        readOnly_ = true;
        Fail(DIRSTORE_READ_ONLY);
    }
    if (state == "53100")
        Fail(DIRSTORE_DISK_FULL);
    if (state == "HY001")
        throw std::bad_alloc();
    if (Starts(state, "42"))
        Fail(DIRSTORE_NOT_PHONE_BOOK);
    NoteDriverWords(error.words);
    Fail(DIRSTORE_UNEXPECTED);
}

}  // namespace dirstore
