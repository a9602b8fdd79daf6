#include "display/bitmapdata/ShownBitmapRecord.h"

#include <memory>

#include "content/SCharacter.h"
#include "display/SObject.h"
#include "display/bitmapdata/BitmapDataImpl.h"
#include "display/bitmapdata/BitmapDataUse.h"

BitmapDataImpl* shownBitmapRecord(CorePlayer* player, SObject* node) {
    SCharacter* character = node != nullptr ? node->character() : nullptr;
    if (character == nullptr)
        return nullptr;
    if (character->kind() == SCharacter::kBitmapShape) {
        if (character->bitmapUse() == nullptr) {
            SCharacter* bitmap = character->shownBitmap();
            BitmapDataImpl* impl = BitmapDataImpl::fromCharacter(player, bitmap);
            character->setBitmapUse(std::make_unique<BitmapDataUse>(impl, node, bitmap));
            impl->release(nullptr);
        }
        return character->bitmapUse()->impl;
    }
    if (character->kind() != SCharacter::kBitmap)
        return nullptr;
    // The bitmap character is the dictionary's, shared by every node made of
    // it: the use is the node's own.
    if (node->ownBitmapUse() == nullptr) {
        BitmapDataImpl* impl = BitmapDataImpl::fromCharacter(player, character);
        node->setOwnBitmapUse(std::make_unique<BitmapDataUse>(impl, node, character));
        impl->release(nullptr);
    }
    return node->ownBitmapUse()->impl;
}
