#include "game/extensions/libraries/ExtensionLibraryBlocks.h"

#include <iterator>

#include "AdNetLibraryGlue.h"
#include "GameServiceLibraryGlue.h"
#include "PromoboardLibraryGlue.h"
#include "RatePromptLibraryGlue.h"
#include "vm/abc/AotAbcDescriptor.h"

namespace {

const Nerith::AotAbcDescriptor* const kLibraryBlocks[] = {
    &PromoboardExtension::PromoboardLibraryAbc::aotAbcDescriptor,
    &AdNetExtension::AdNetLibraryAbc::aotAbcDescriptor,
    &RatePromptExtension::RatePromptLibraryAbc::aotAbcDescriptor,
    &GameServiceExtension::GameServiceLibraryAbc::aotAbcDescriptor,
};

}  // namespace

const Nerith::AotAbcDescriptorTable& extensionLibraryBlocks() {
    static const Nerith::AotAbcDescriptorTable table{kLibraryBlocks, uint32_t(std::size(kLibraryBlocks))};
    return table;
}
