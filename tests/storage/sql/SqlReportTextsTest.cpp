#include <gtest/gtest.h>

#include "storage/sql/SqlReportTexts.h"

namespace {

TEST(SqlReportTextsTest, ResultCodesMapToPlayerErrorIds) {
    const struct {
        int resultCode;
        int errorId;
    } cases[] = {{0, -1},    {1, 3115}, {4, 3118},   {7, 3121},  {9, -1},    {10, 3128},
                 {11, 3123}, {12, -1},  {17, 3129},  {25, 3137}, {26, 3138}, {27, -1},
                 {100, -1},  {101, -1}, {102, 3143}, {266, -1}};
    for (const auto& codeCase : cases)
        EXPECT_EQ(storage::sql::sqlErrorIdForResultCode(codeCase.resultCode), codeCase.errorId)
            << codeCase.resultCode;
}

TEST(SqlReportTextsTest, UnheardErrorDetailsKeepTheirSpacing) {
    EXPECT_EQ(storage::sql::unheardSqlErrorDetails(3115, "execute", "Error #3115: SQL Error.",
                                                   "near 'SELEC': syntax error"),
              " errorID=3115, operation=execute , message=Error #3115: SQL Error. , details=near 'SELEC': "
              "syntax error");
    EXPECT_EQ(storage::sql::unheardSqlErrorDetails(3118, "open", "Error #3118: Operation aborted.", ""),
              " errorID=3118, operation=open , message=Error #3118: Operation aborted. , details=");
}

}  // namespace
