// What the protocol selection dialog shares with the per-protocol settings dialogs.
#pragma once

#include <windows.h>

#include "settings/protocol_codec.h"

constexpr int kProtocolCount = 5;
constexpr int kProtocolNameSize = 16;
// A settings text on its way to a settings dialog and back: 65 characters and the
// terminator, one more than the record holds.
constexpr int kSettingsScratchSize = 66;

struct ProtocolEntry {
    char name[kProtocolNameSize];
    BOOL hasSettingsDialog;
};

// Protocol selection dialog (select_protocol_dialog.cpp). Index k is line k of its list:
// 0 ASCII, 1 Xmodem, 2 Ymodem, 3 Kermit, 4 Zmodem.
extern ProtocolEntry protocolTable[kProtocolCount];
extern char protocolBuffers[kProtocolCount][kSettingsTextSize];
extern char settingsScratch[kSettingsScratchSize];

void LoadProtocolNames();
// The settings dialog's end code; 0 for an index that has none.
INT_PTR RunProtocolSettingsDialog(int protocol, HWND parent);

// Kermit settings dialog (kermit_dialog.cpp): the packet size in edit id, brought to
// 10 at least and at most 9024 with long packets, 200 without.
uint16_t ClampPacketSize(HWND dialog, int id, BOOL longPackets);
