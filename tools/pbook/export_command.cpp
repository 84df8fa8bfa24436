// pbook export: the book written as a CSV or vCard file.
#include <cwctype>

#include "commands.h"

namespace pbook {

ExportFormat ExportFormatOf(const std::wstring& file)
{
    size_t dot = file.find_last_of(L".\\/:");
    if (dot == std::wstring::npos || file[dot] != L'.')
        return ExportFormat::None;
    std::wstring extension = file.substr(dot + 1);
    for (wchar_t& c : extension)
        c = static_cast<wchar_t>(std::towlower(c));
    return extension == L"csv" ? ExportFormat::Csv : extension == L"vcf" ? ExportFormat::Vcard : ExportFormat::None;
}

int RunExport(const Invocation&)
{
    return kExitProblem;
}

}  // namespace pbook
