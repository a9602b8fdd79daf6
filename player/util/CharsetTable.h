// The table of character-set names (as content and HTTP headers give them)
// with their Windows code-page numbers. Names compare without regard to
// ASCII case. The platform globals make it on first use and own it.
#pragma once

#include <cstdint>

#include "player/util/StringHashTable.h"

class CharsetTable : public StringHashTable {
public:
    static CharsetTable* create();
    static void destroy(CharsetTable* table);

    // The code page of a name, -1 when the name is unknown.
    int32_t codePageForName(const char* name) const;
    // The first name of the code page in the table's walk order; null when
    // none has it.
    const char* nameForCodePage(int32_t codePage) const;

private:
    CharsetTable();
    ~CharsetTable() override;
};
