// Contacts as the tests compare them: the fields a contacts file holds, as plain texts.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "contacts.h"

struct PhoneView {
    std::string number;
    int typeCode;
    std::string location;
    bool operator==(const PhoneView& other) const
    {
        return number == other.number && typeCode == other.typeCode && location == other.location;
    }
};

struct ContactView {
    std::string recordId;
    std::string lastName;
    std::string firstName;
    std::string company;
    std::string comments;
    std::vector<PhoneView> phones;
    int currentPhone = 0;
    bool operator==(const ContactView& other) const
    {
        return recordId == other.recordId && lastName == other.lastName && firstName == other.firstName &&
               company == other.company && comments == other.comments && phones == other.phones &&
               currentPhone == other.currentPhone;
    }
};

std::ostream& operator<<(std::ostream& out, const PhoneView& phone);
std::ostream& operator<<(std::ostream& out, const ContactView& contact);

ContactView ViewOf(const PhoneBookRecord& record);
std::vector<ContactView> ViewsOf(const contacts::ReadResult& read);
// Every note of every contact, in order.
std::vector<std::string> NotesOf(const contacts::ReadResult& read);

// A record as the mapping makes it: the default record with these texts and numbers.
PhoneBookRecord RecordOf(const ContactView& view);

constexpr int kData = 0;
constexpr int kFax = 100;
constexpr int kVoice = 200;
