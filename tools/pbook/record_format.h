// How pbook prints entries: list lines (tab-separated or CSV), every field for show, and
// the orders of list. UTF-8 out, code page 1252 in; no Win32.
#pragma once

#include <string>
#include <vector>

#include "phonebook.h"

namespace pbook {

enum class SortKey { RecordId, Name, Company };

// Record ID, last name, first name, company, the current phone's number.
std::vector<std::string> ListFields(const PhoneBookRecord& record);
std::string ListLine(const PhoneBookRecord& record);
std::string CsvHeader();
std::string CsvLine(const PhoneBookRecord& record);

// "label<TAB>value" lines, every field of the record in its order.
std::vector<std::string> ShowLines(const PhoneBookRecord& record);

// In the order of the store's tag for key; equal keys keep their order.
void SortRecords(std::vector<PhoneBookRecord>& records, SortKey key);

// Whether TEXT (code page 1252) is in the record ID, the name, the company or a number,
// letter case ignored.
bool RecordContains(const PhoneBookRecord& record, const std::string& text);

}  // namespace pbook
