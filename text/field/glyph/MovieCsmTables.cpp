#include "text/field/glyph/MovieCsmTables.h"

#include "content/ScriptPlayer.h"

CsmTableList& movieCsmTables(ScriptPlayer& content) {
    if (content.textTables() == nullptr)
        content.setTextTables(std::make_unique<MovieCsmTables>());
    // The content holds no other kind of text tables.
    return static_cast<MovieCsmTables*>(content.textTables())->tables;
}

const CsmTableList* findMovieCsmTables(const ScriptPlayer& content) {
    const auto* tables = static_cast<const MovieCsmTables*>(content.textTables());
    return tables != nullptr ? &tables->tables : nullptr;
}
