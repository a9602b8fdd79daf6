#include "display/SObjectAuxiliaryData.h"

const SObjectAuxiliaryData& SObjectAuxiliaryData::defaults() {
    static const SObjectAuxiliaryData shared;
    return shared;
}
