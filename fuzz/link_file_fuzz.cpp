// Fuzzes link files: a connection string the store builds holds exactly the keys it checked,
// each once and in its order, with values that no parser can read as more keys, and building
// it again from itself gives it unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "server/link_file.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view connection)
{
    std::fprintf(stderr, "link file: %s: %.*s\n", what, static_cast<int>(connection.size()), connection.data());
    std::abort();
}

// Read by the plainest parser there is: split at ';', the key up to the first '='.
void CheckBuilt(std::string_view built)
{
    constexpr size_t kKeys = sizeof dirstore::kBuiltKeys / sizeof dirstore::kBuiltKeys[0];
    size_t next = 0;
    bool named = false;
    for (size_t at = 0; at <= built.size();) {
        size_t end = built.find(';', at);
        if (end == std::string_view::npos)
            end = built.size();
        std::string_view part = built.substr(at, end - at);
        size_t equals = part.find('=');
        if (equals == std::string_view::npos)
            Fail("a part without a key", built);
        std::string_view key = part.substr(0, equals);
        std::string_view value = part.substr(equals + 1);
        while (next < kKeys && dirstore::kBuiltKeys[next] != key)
            ++next;
        if (next == kKeys)
            Fail("a key not checked, out of order or twice", built);
        named = named || key == "DSN" || key == "Driver";
        ++next;
        if (key == "Driver") {
            if (value.size() < 3 || value.front() != '{' || value.back() != '}')
                Fail("the driver's name is not braced", built);
            value = value.substr(1, value.size() - 2);
        }
        if (value.empty() || value.find_first_of("{}=;/\\\r\n\t") != std::string_view::npos)
            Fail("a value a parser could read as more", built);
        at = end + 1;
    }
    if (!named)
        Fail("neither a data source nor a driver", built);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    dirstore::IsLinkFile(text);
    for (dirstore::LinkFile link : {dirstore::ParseLinkFile(text), dirstore::CheckConnection(text)}) {
        if (link.verdict != dirstore::LinkFile::Valid) {
            if (!link.connection.empty())
                Fail("a refused link kept a connection", link.connection);
            continue;
        }
        CheckBuilt(link.connection);
        dirstore::LinkFile again = dirstore::CheckConnection(link.connection);
        if (again.verdict != dirstore::LinkFile::Valid || again.connection != link.connection)
            Fail("built again it changes", link.connection);
    }
    return 0;
}
