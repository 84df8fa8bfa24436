// The Phone Book dialog on generated phone books of 1,000, 10,000 and 100,000 entries:
// the time from SELECTPHONEBOOKENTRY until the dialog waits for input, a card-tab jump to
// "X-Z", and a Search that finds the last line; beside them, as the floor, the same phone
// book's enumeration filling a plain list box with the same lines.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_common.h"
#include "dirstore.h"
#include "marldex.h"

namespace {

constexpr int kList = 209;
constexpr int kSearchButton = 103;
constexpr int kSearchText = 100;
constexpr int kTabXZ = 208;

using SelectProc = int(WINAPI*)(PhoneBookRecord*, HWND, const char*);

// What the owner window does each time a modal loop of the Phone Book goes idle.
enum class Stage { opening, jumping, searching, typing, found, done };

struct Run {
    Stage stage = Stage::opening;
    double start = 0;
    double ready = 0, jump = 0, search = 0;
    std::string lastLine;
};
Run run;

void Begin()
{
    run.start = bench::NowMs();
}

double Elapsed()
{
    return bench::NowMs() - run.start;
}

// A dialog's modal loop sends WM_ENTERIDLE to the dialog's owner when it has nothing left
// to do: the dialog is ready for the user's next input. The hook sees it for the Phone
// Book (owned by the bench's window) and for Search (owned by the Phone Book).
void OnDialogIdle(HWND dialog)
{
    HWND list = GetDlgItem(dialog, kList);
    switch (run.stage) {
    case Stage::opening: {
        run.ready = Elapsed();
        auto count = SendMessageA(list, LB_GETCOUNT, 0, 0);
        char line[64] = "";
        if (count > 0 && SendMessageA(list, LB_GETTEXTLEN, count - 1, 0) < static_cast<LRESULT>(sizeof line))
            SendMessageA(list, LB_GETTEXT, count - 1, reinterpret_cast<LPARAM>(line));
        run.lastLine = line;
        run.stage = Stage::jumping;
        Begin();
        HWND tab = GetDlgItem(dialog, kTabXZ);
        PostMessageA(tab, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
        PostMessageA(tab, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
        break;
    }
    case Stage::jumping:
        run.jump = Elapsed();
        run.stage = Stage::searching;
        Begin();
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(kSearchButton, BN_CLICKED), 0);
        break;
    case Stage::searching:  // the Search dialog is up
        SetDlgItemTextA(dialog, kSearchText, run.lastLine.substr(0, 8).c_str());
        run.stage = Stage::typing;
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        break;
    case Stage::typing:  // back in the Phone Book, the line found
        run.search = Elapsed();
        run.stage = Stage::done;
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        break;
    default:
        break;
    }
}

LRESULT CALLBACK WatchIdle(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && sent->message == WM_ENTERIDLE && sent->wParam == MSGF_DIALOGBOX)
        OnDialogIdle(reinterpret_cast<HWND>(sent->lParam));
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The floor: the same enumeration into a plain list box of the same size, with the same
// "last, first" lines.
HWND floorList;
WORD WINAPI AddToFloorList(char* first, char* second, WORD)
{
    std::string line = first;
    if (second && *second)
        line += std::string(", ") + second;
    SendMessageA(floorList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    return 0;
}

double Floor(const std::string& path, HWND owner)
{
    floorList = CreateWindowA("ListBox", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY, 0, 0, 96, 212, owner,
                              nullptr, nullptr, nullptr);
    double start = bench::NowMs();
    TELVANEENUMENTRIES(path.c_str(), AddToFloorList, GETPHONEBOOKFIELD(1), GETPHONEBOOKFIELD(2), GETPHONEBOOKTAG(1));
    UpdateWindow(floorList);
    double elapsed = bench::NowMs() - start;
    DestroyWindow(floorList);
    return elapsed;
}

}  // namespace

int main(int argc, char** argv)
{
    // A copy of the installation of the bench's own, its list in name order, so that the
    // X-Z tab finds lines near the end.
    std::string folder = bench::DataFolder();
    std::string installed = bench::CopyInstallation(folder + "\\browser-install");
    WritePrivateProfileStringA("Misc", "P Sortby", "601", (installed + "telterm.ini").c_str());
    HMODULE marldex = LoadLibraryExA((installed + "marldex.dll").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    auto select = marldex ? reinterpret_cast<SelectProc>(reinterpret_cast<void*>(
                                GetProcAddress(marldex, "SELECTPHONEBOOKENTRY")))
                          : nullptr;
    bench::Check(select != nullptr, "loading marldex.dll");

    HWND owner = CreateWindowA("Static", "bench", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                               nullptr);
    SetWindowsHookExA(WH_CALLWNDPROC, WatchIdle, nullptr, GetCurrentThreadId());

    std::vector<size_t> sizes = {1000, 10000, 100000};
    if (argc > 1)
        sizes = {static_cast<size_t>(atol(argv[1]))};
    printf("| entries | ready for input | floor: enumerate + plain list | ratio | tab jump to X-Z | search, last line |\n");
    printf("|--:|--:|--:|--:|--:|--:|\n");
    for (size_t count : sizes) {
        std::string path = folder + "\\browser-" + std::to_string(count) + ".pbk";
        bench::GenerateBook(path, count);
        // One untimed call warms the file cache and the store's connection, as a host's
        // first Phone Book of a session would not be measured either.
        std::vector<double> ready, floors, jumps, searches;
        for (int i = 0; i < 4; ++i) {
            PhoneBookRecord record{};
            run = Run();
            Begin();
            select(&record, owner, path.c_str());
            bench::Check(run.stage == Stage::done, "driving the Phone Book dialog");
            double floorMs = Floor(path, owner);
            if (i == 0)
                continue;
            ready.push_back(run.ready);
            jumps.push_back(run.jump);
            searches.push_back(run.search);
            floors.push_back(floorMs);
        }
        double r = bench::Median(ready), f = bench::Median(floors);
        printf("| %zu | %.0f ms | %.0f ms | %.2f | %.0f ms | %.0f ms |\n", count, r, f, r / f, bench::Median(jumps),
               bench::Median(searches));
        fflush(stdout);
    }
    DestroyWindow(owner);
    return 0;
}
