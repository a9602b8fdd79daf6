#include "storage/sql/ContentStatements.h"

#include <cctype>

namespace storage::sql {
namespace {

constexpr int kPragmaRefused = 2005;
constexpr int kVacuumRefused = 2037;
constexpr int kVirtualTableRefused = 2038;
constexpr int kAnalyzeRefused = 2051;
constexpr int kAttachRefused = 2053;
constexpr int kBeginRefused = 2083;
constexpr int kCommitRefused = 2084;
constexpr int kRollbackRefused = 2085;
constexpr int kSavepointRefused = 2506;

struct RestrictedPrepare {
    int statementKind = -1;
    int refusedDetail = -1;
    std::vector<std::string> refusedArguments;
};

int detailOfTransactionVerb(const char* verb) {
    const std::string text = verb ? verb : "";
    if (text == "BEGIN")
        return kBeginRefused;
    if (text == "COMMIT")
        return kCommitRefused;
    return kRollbackRefused;
}

std::string savepointStatementName(const char* operation) {
    const std::string text = operation ? operation : "";
    if (text == "BEGIN")
        return "SAVEPOINT";
    if (text == "RELEASE")
        return "RELEASE";
    return "ROLLBACK TO";
}

// The refusal's detail for an action content may not take, or -1.
int refusalOf(int action, const char* first, std::vector<std::string>& arguments) {
    switch (action) {
        case SQLITE_PRAGMA:
            return kPragmaRefused;
        case SQLITE_ATTACH:
        case SQLITE_DETACH:
            return kAttachRefused;
        case SQLITE_ANALYZE:
            return kAnalyzeRefused;
        case SQLITE_CREATE_VTABLE:
            return kVirtualTableRefused;
        case SQLITE_TRANSACTION:
            return detailOfTransactionVerb(first);
        case SQLITE_SAVEPOINT:
            arguments = {savepointStatementName(first)};
            return kSavepointRefused;
        default:
            return -1;
    }
}

int restrictedAuthorizer(void* context, int action, const char* first, const char*, const char*,
                         const char*) {
    auto* prepare = static_cast<RestrictedPrepare*>(context);
    if (prepare->statementKind == -1)
        prepare->statementKind = action;
    std::vector<std::string> arguments;
    const int refused = refusalOf(action, first, arguments);
    if (refused == -1)
        return SQLITE_OK;
    if (prepare->refusedDetail == -1) {
        prepare->refusedDetail = refused;
        prepare->refusedArguments = std::move(arguments);
    }
    return SQLITE_DENY;
}

bool isIdentifierUnit(char16_t unit) {
    return unit == u'_' || unit == u'$' || unit >= 0x80 || (unit < 0x80 && std::isalnum(int(unit)));
}

// VACUUM has no authorizer action: it is known by its first keyword after
// comments and blanks.
bool startsWithVacuum(const std::u16string& text) {
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] == u' ' || text[at] == u'\t' || text[at] == u'\n' || text[at] == u'\r' ||
            text[at] == u'\f') {
            ++at;
        } else if (text.compare(at, 2, u"--") == 0) {
            const size_t end = text.find(u'\n', at);
            at = end == std::u16string::npos ? text.size() : end + 1;
        } else if (text.compare(at, 2, u"/*") == 0) {
            const size_t end = text.find(u"*/", at + 2);
            at = end == std::u16string::npos ? text.size() : end + 2;
        } else {
            break;
        }
    }
    const std::u16string keyword = u"vacuum";
    if (text.size() - at < keyword.size())
        return false;
    for (size_t i = 0; i < keyword.size(); ++i) {
        const char16_t unit = text[at + i];
        if (unit >= 0x80 || std::tolower(int(unit)) != keyword[i])
            return false;
    }
    return at + keyword.size() == text.size() || !isIdentifierUnit(text[at + keyword.size()]);
}

ContentPrepareResult refused(int detailId, std::vector<std::string> arguments) {
    ContentPrepareResult result;
    result.resultCode = SQLITE_ERROR;
    result.detail = engineErrorDetail(detailId, std::move(arguments));
    return result;
}

}  // namespace

ContentPrepareResult prepareContentStatement(sqlite3* db, const std::u16string& text,
                                             sqlite3_stmt** statement) {
    *statement = nullptr;
    if (startsWithVacuum(text))
        return refused(kVacuumRefused, {});
    RestrictedPrepare prepare;
    sqlite3_set_authorizer(db, restrictedAuthorizer, &prepare);
    const int rc =
        sqlite3_prepare16_v2(db, text.c_str(), int(text.size() * sizeof(char16_t)), statement, nullptr);
    sqlite3_set_authorizer(db, nullptr, nullptr);
    if (prepare.refusedDetail != -1) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
        ContentPrepareResult result = refused(prepare.refusedDetail, std::move(prepare.refusedArguments));
        result.statementKind = prepare.statementKind;
        return result;
    }
    ContentPrepareResult result;
    result.resultCode = rc;
    result.statementKind = prepare.statementKind;
    if (rc != SQLITE_OK)
        result.detail = errorDetailOf(db);
    return result;
}

bool anyTransactionOpen(sqlite3* db) {
    return db && sqlite3_txn_state(db, nullptr) != SQLITE_TXN_NONE;
}

}  // namespace storage::sql
