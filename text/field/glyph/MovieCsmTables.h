// The anti-aliasing tables a content's script sets, kept by the content.
#pragma once

#include "content/ContentTextTables.h"
#include "text/field/glyph/CsmTables.h"

class ScriptPlayer;

class MovieCsmTables final : public ContentTextTables {
public:
    CsmTableList tables;
};

// The content's list, made on first use.
CsmTableList& movieCsmTables(ScriptPlayer& content);
// The content's list, or null while its script has set none.
const CsmTableList* findMovieCsmTables(const ScriptPlayer& content);
