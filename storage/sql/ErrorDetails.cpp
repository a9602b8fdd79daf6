#include "storage/sql/ErrorDetails.h"

namespace storage::sql {
namespace {

struct DetailTemplate {
    int detailId;
    const char* text;
    // The template matched instead, where the template alone would match
    // too much (%N: "no such" and an object kind); null for the template.
    const char* pattern = nullptr;
};

// The engine's messages by detail id. %s and %T stand for names and tokens,
// %S a qualified name, %d a number and %r an ordinal. Earlier entries win,
// so the catch-all "%s: '%s'" comes last.
const DetailTemplate kDetailTemplates[] = {
    {2001, "parser stack overflow"},
    {2002, "too many arguments on function '%T'"},
    {2003, "near '%T': syntax error"},
    {2005, "PRAGMA is not allowed in SQL."},
    {2006, "not a writable directory"},
    {2007, "unknown or unsupported join type: '%T %T%s%T'"},
    {2008, "RIGHT and FULL OUTER JOINs are not currently supported"},
    {2010, "cannot have both ON and USING clauses in the same join"},
    {2011, "cannot join using column '%s' - column not present in both tables"},
    {2013, "no such table: %s"},
    {2014, "no tables specified"},
    {2015, "too many columns on '%s'"},
    {2015, "too many columns in '%s'"},
    {2015, "too many columns in result set"},
    {2016, "%r %s BY term out of range - should be between 1 and %d"},
    {2017, "too many terms in ORDER BY clause"},
    {2019, "%r ORDER BY term does not match any column in the result set"},
    {2023, "a GROUP BY clause is required before HAVING"},
    {2024, "aggregate functions are not allowed in the GROUP BY clause"},
    {2025, "DISTINCT aggregates must have exactly one argument"},
    {2026, "too many terms in compound SELECT"},
    {2027, "too many terms in %s BY clause"},
    {2028, "temporary trigger may not have qualified name"},
    {2030, "trigger '%T' already exists"},
    {2031, "cannot create trigger on system table"},
    {2033, "cannot create INSTEAD OF trigger on table: '%S'"},
    {2034, "no such trigger: '%S'"},
    {2036, "no such table column: '%s.%s'"},
    {2036, "no such column: '%s'"},
    {2037, "VACUUM is not allowed from SQL."},
    {2038, "CREATE VIRTUAL TABLE is not allowed in SQL."},
    {2044, "at most %d tables in a join"},
    {2045, "table '%s' may not be altered"},
    {2051, "ANALYZE is not allowed in SQL."},
    {2052, "invalid name: '%s'"},
    {2053, "ATTACH is not allowed from SQL."},
    {2054, "%s '%T' cannot reference objects in database '%s'"},
    {2055, "access to '%s.%s.%s' is prohibited"},
    {2055, "access to '%s.%s' is prohibited"},
    {2056, "not authorized"},
    {2060, "temporary table name must be unqualified"},
    {2061, "table '%s' already exists"},
    {2062, "index '%s' already exists"},
    {2064, "column '%s' already exists"},
    {2065, "table '%s' has more than one primary key"},
    {2066, "AUTOINCREMENT is only allowed on an INTEGER PRIMARY KEY"},
    {2067, "no such collation sequence: '%s'"},
    {2068, "parameters are not allowed in views"},
    {2069, "view '%s' is circularly defined"},
    {2073, "foreign key on '%s' should reference only one column of table '%T'"},
    {2074, "number of columns in foreign key does not match the number of columns in the referenced table"},
    {2075, "unknown column '%s' in foreign key definition"},
    {2076, "table '%s' may not be indexed"},
    {2080, "conflicting ON CONFLICT clauses specified"},
    {2081, "no such index: '%s'"},
    {2082, "index associated with UNIQUE or PRIMARY KEY constraint cannot be dropped"},
    {2083, "BEGIN is not allowed in SQL."},
    {2084, "COMMIT is not allowed in SQL."},
    {2085, "ROLLBACK is not allowed in SQL."},
    {2086, "unable to open a temporary database file for storing temporary tables"},
    {2087, "unable to identify the object to be reindexed"},
    {2090, "variable number must be between ?1 and ?%d"},
    {2091, "too many SQL variables"},
    {2092, "misuse of aliased aggregate '%s'"},
    {2094, "no such function: '%.*s'"},
    {2095, "wrong number of arguments to function '%.*s'"},
    {2096, "subqueries prohibited in CHECK constraints"},
    {2097, "parameters prohibited in CHECK constraints"},
    {2099, "RAISE() may only be used within a trigger-program"},
    {2100, "table '%S' has %d columns but %d values were supplied"},
    {2101, "database schema is locked: '%s'"},
    {2102, "statement too long"},
    {2103, "unable to delete/modify collation sequence due to active statements"},
    {2104, "too many attached databases - max %d"},
    {2106, "database '%s' is already in use"},
    {2107, "database schema has changed"},
    {2108, "attached databases must use the same text encoding as main database"},
    {2109, "Invalid key value"},
    {2200, "out of memory"},
    // Attaching names the file it could not open.
    {2201, "unable to open database", "unable to open database: %s"},
    {2201, "unable to open database"},
    {2202, "cannot DETACH database within transaction"},
    {2207, "malformed database schema (%s)"},
    {2208, "unsupported file format"},
    {2209, "unrecognized token: '%T'"},
    {2300, "could not convert text value to numeric value."},
    {2301, "could not convert string value to date"},
    {2302, "could not convert floating point value to integer without loss of data."},
    {2305, "database table is locked: '%s'"},
    {2307, "string or blob too big"},
    {2402, "object name reserved for internal use: '%s'"},
    {2403, "view '%s' may not be altered"},
    {2404, "default value of column '%s' is not constant"},
    {2405, "not authorized to use function '%s'"},
    {2406, "misuse of aggregate function '%.*s'"},
    {2407, "misuse of aggregate: '%s'"},
    {2408, "corrupt database"},
    {2409, "table '%s' has no column named '%s'"},
    {2410, "PRIMARY KEY must be unique"},
    {2413, "indexed columns are not unique"},
    {2501, "no such module: %s"},
    {2504, "vtable constructor failed: %s"},
    {2505, "vtable constructor did not declare schema: %s"},
    {2506, "%s is not allowed in SQL."},
    {2508, "no such savepoint: '%s'"},
    {2509, "cannot start a transaction within a transaction"},
    {2510, "cannot rollback - no transaction is active"},
    {2511, "cannot commit - no transaction is active"},
    {2512, "qualified table names are not allowed on INSERT, UPDATE, and DELETE statements within triggers"},
    {2513, "the INDEXED BY clause is not allowed on UPDATE or DELETE statements within triggers"},
    {2514, "the NOT INDEXED clause is not allowed on UPDATE or DELETE statements within triggers"},
    {2515, "a JOIN clause is required before %s"},
    // Objects that are not found ("no such view: v").
    {2058, "%s: '%s'", "%N: '%s'"},
};

bool isPlaceholderAt(const std::string& text, size_t at, size_t& length) {
    if (text[at] != '%' || at + 1 >= text.size())
        return false;
    if (text.compare(at, 4, "%.*s") == 0) {
        length = 4;
        return true;
    }
    length = 2;
    return std::string("sTSdrN").find(text[at + 1]) != std::string::npos;
}

// A template as a pattern: literal text, values (any text, a number, an
// ordinal, or "no such" and the words of an object kind) and quotes. The
// library (of whatever release) words a message with or without the quotes
// around a value, and a name may come back in any of SQL's identifier
// quotes ('x', "x", `x`, [x]): a quote beside a value is optional, and the
// value is the name without it.
struct PatternPart {
    enum Kind { Literal, OpeningQuote, ClosingQuote, AnyText, Number, Ordinal, ObjectKind } kind;
    char literal = 0;
};

std::vector<PatternPart> patternOfTemplate(const std::string& text) {
    std::vector<PatternPart> pattern;
    bool afterValue = false;
    for (size_t at = 0; at < text.size();) {
        size_t length = 0;
        if (isPlaceholderAt(text, at, length)) {
            const char kind = text[at + length - 1];
            pattern.push_back({kind == 'd'   ? PatternPart::Number
                               : kind == 'r' ? PatternPart::Ordinal
                               : kind == 'N' ? PatternPart::ObjectKind
                                             : PatternPart::AnyText});
            at += length;
            afterValue = true;
            continue;
        }
        size_t nextLength = 0;
        const bool beforeValue = at + 1 < text.size() && isPlaceholderAt(text, at + 1, nextLength);
        if (text[at] == '\'' && afterValue)
            pattern.push_back({PatternPart::ClosingQuote});
        else if (text[at] == '\'' && beforeValue)
            pattern.push_back({PatternPart::OpeningQuote});
        else
            pattern.push_back({PatternPart::Literal, text[at]});
        afterValue = false;
        ++at;
    }
    return pattern;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isQuoteOfKind(PatternPart::Kind kind, char c) {
    if (c == '\'' || c == '"' || c == '`')
        return true;
    return c == (kind == PatternPart::OpeningQuote ? '[' : ']');
}

// Whether message[from, to) is a whole value of the part's kind.
bool valueFits(PatternPart::Kind kind, const std::string& message, size_t from, size_t to) {
    switch (kind) {
        case PatternPart::Number: {
            size_t at = from < to && message[from] == '-' ? from + 1 : from;
            if (at == to)
                return false;
            for (; at < to; ++at) {
                if (!isDigit(message[at]))
                    return false;
            }
            return true;
        }
        case PatternPart::Ordinal: {
            if (to - from < 3)
                return false;
            const std::string suffix = message.substr(to - 2, 2);
            if (suffix != "st" && suffix != "nd" && suffix != "rd" && suffix != "th")
                return false;
            for (size_t at = from; at < to - 2; ++at) {
                if (!isDigit(message[at]))
                    return false;
            }
            return true;
        }
        case PatternPart::ObjectKind: {
            const std::string prefix = "no such ";
            if (to - from <= prefix.size() || message.compare(from, prefix.size(), prefix) != 0)
                return false;
            for (size_t at = from + prefix.size(); at < to; ++at) {
                if (!((message[at] >= 'a' && message[at] <= 'z') || message[at] == ' '))
                    return false;
            }
            return true;
        }
        default:
            return true;
    }
}

// Matches the whole message from pattern part `part` and message offset
// `at`, shortest values first; the values are appended to `values`. Each
// try spends one unit of `budget`: a template with several values over a
// long message gives up rather than trying every split.
bool matchFrom(const std::vector<PatternPart>& pattern, size_t part, const std::string& message, size_t at,
               std::vector<std::string>& values, int& budget) {
    if (--budget < 0)
        return false;
    if (part == pattern.size())
        return at == message.size();
    const PatternPart& current = pattern[part];
    switch (current.kind) {
        case PatternPart::Literal:
            return at < message.size() && message[at] == current.literal &&
                   matchFrom(pattern, part + 1, message, at + 1, values, budget);
        case PatternPart::OpeningQuote:
        case PatternPart::ClosingQuote:
            if (at < message.size() && isQuoteOfKind(current.kind, message[at]) &&
                matchFrom(pattern, part + 1, message, at + 1, values, budget))
                return true;
            return matchFrom(pattern, part + 1, message, at, values, budget);
        default:
            for (size_t end = at; end <= message.size(); ++end) {
                if (!valueFits(current.kind, message, at, end))
                    continue;
                values.push_back(message.substr(at, end - at));
                if (matchFrom(pattern, part + 1, message, end, values, budget))
                    return true;
                values.pop_back();
            }
            return false;
    }
}

constexpr int kMatchBudget = 200000;

struct CompiledTemplate {
    const DetailTemplate* source;
    std::vector<PatternPart> pattern;
};

const std::vector<CompiledTemplate>& compiledTemplates() {
    static const std::vector<CompiledTemplate>* templates = [] {
        auto* compiled = new std::vector<CompiledTemplate>;
        for (const DetailTemplate& entry : kDetailTemplates)
            compiled->push_back({&entry, patternOfTemplate(entry.pattern ? entry.pattern : entry.text)});
        return compiled;
    }();
    return *templates;
}

// The connection's own details, never matched against library messages.
struct EngineDetailText {
    int detailId;
    const char* text;
};
constexpr EngineDetailText kEngineDetailTexts[] = {
    {1001, "Connection closed."},
    {1002, "Database must be open to perform this operation."},
    {1003, "Parameter mismatch missing parameters"},
    {1004, "Parameter mismatch missing values."},
    {1005, "Auto compact could not be turned on."},
    {1006, "The pageSize value could not be set."},
    {1007, "The schema object with name '%s' of type '%s' in database '%s' was not found."},
    {1008, "The schema object with name '%s' in database '%s' was not found."},
    {1009, "No schema objects with type '%s' in database '%s' were found."},
    {1010, "No schema objects in database '%s' were found."},
    {1011, "An encryption key cannot be specified when the database is not encrypted."},
};

const char* templateOfId(int detailId) {
    for (const EngineDetailText& entry : kEngineDetailTexts) {
        if (entry.detailId == detailId)
            return entry.text;
    }
    for (const DetailTemplate& entry : kDetailTemplates) {
        if (entry.detailId == detailId)
            return entry.text;
    }
    return nullptr;
}

std::string fillTemplate(const std::string& text, const std::vector<std::string>& arguments) {
    std::string filled;
    size_t next = 0;
    for (size_t at = 0; at < text.size();) {
        size_t length = 0;
        if (isPlaceholderAt(text, at, length)) {
            if (next < arguments.size())
                filled += arguments[next++];
            at += length;
        } else {
            filled += text[at++];
        }
    }
    return filled;
}

}  // namespace

SqlErrorDetail errorDetailOfMessage(const std::string& message) {
    SqlErrorDetail detail;
    if (message.empty())
        return detail;
    for (const CompiledTemplate& entry : compiledTemplates()) {
        std::vector<std::string> values;
        int budget = kMatchBudget;
        if (!matchFrom(entry.pattern, 0, message, 0, values, budget))
            continue;
        detail.detailId = entry.source->detailId;
        detail.arguments = std::move(values);
        detail.text = fillTemplate(entry.source->text, detail.arguments);
        return detail;
    }
    detail.text = message;
    return detail;
}

SqlErrorDetail errorDetailOf(sqlite3* db) {
    if (!db)
        return SqlErrorDetail{-1, "out of memory", {}};
    if (sqlite3_errcode(db) == SQLITE_OK)
        return {};
    return errorDetailOfMessage(sqlite3_errmsg(db));
}

SqlErrorDetail engineErrorDetail(int detailId, std::vector<std::string> arguments) {
    SqlErrorDetail detail;
    detail.detailId = detailId;
    if (const char* text = templateOfId(detailId))
        detail.text = fillTemplate(text, arguments);
    detail.arguments = std::move(arguments);
    return detail;
}

}  // namespace storage::sql
