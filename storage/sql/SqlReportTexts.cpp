#include "storage/sql/SqlReportTexts.h"

namespace storage::sql {

int sqlErrorIdForResultCode(int resultCode) {
    struct CodeToId {
        int resultCode;
        int errorId;
    };
    static constexpr CodeToId kIds[] = {
        {1, 3115},  {2, 3116},  {3, 3117},  {4, 3118},   {5, 3119},  {6, 3120},  {7, 3121},
        {8, 3122},  {10, 3128}, {11, 3123}, {13, 3124},  {14, 3125}, {15, 3126}, {16, 3127},
        {17, 3129}, {18, 3130}, {19, 3131}, {20, 3132},  {21, 3133}, {22, 3134}, {23, 3135},
        {24, 3136}, {25, 3137}, {26, 3138}, {102, 3143},
    };
    for (const CodeToId& entry : kIds) {
        if (entry.resultCode == resultCode)
            return entry.errorId;
    }
    return -1;
}

std::string unheardSqlErrorDetails(int errorId, const std::string& operation, const std::string& message,
                                   const std::string& details) {
    return " errorID=" + std::to_string(errorId) + ", operation=" + operation + " , message=" + message +
           " , details=" + details;
}

}  // namespace storage::sql
