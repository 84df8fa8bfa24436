// Fuzzes the vCard reader with whole files, and the writers with what it reads.
#include <cstdint>

#include "contacts_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    contacts_checks::Check(data, size, contacts::Format::Vcard);
    return 0;
}
