// CTGlobals: what the platform and its player share for the life of the
// process: the asynchronous endpoint manager (first), the list of players,
// the character-set table, the fast random generator and the debugger
// switch. The player core reads these members directly; what the platform
// makes of them (the table on first use, the tear-down) is its own.
//
// For now the globals hold their defaults: no configuration files are read
// and the debugger is off.
#pragma once

#include "player/util/ASyncManager.h"
#include "player/util/SafePointerList.h"
#include "player/util/TRandomFast.h"
#include "settings/ConfigSettings.h"

class CharsetTable;

class CTGlobals {
public:
    CTGlobals() = default;
    // Closes every endpoint and deletes those that can go; frees the table.
    ~CTGlobals();
    CTGlobals(const CTGlobals&) = delete;
    CTGlobals& operator=(const CTGlobals&) = delete;

    // The table of character-set names, made on first use.
    CharsetTable* getCharsetTable();

    ASyncManager asyncManager;
    // The players of the process, under playerListLock().
    SafePointerList players;
    TRandomFast random;
    // A debugger may connect (the player then runs its legacy actions on
    // the debugger's halt thread).
    bool debuggerEnabled = false;
    // The values of the configuration file.
    ConfigSettings config;

private:
    CharsetTable* m_charsetTable = nullptr;
};
