/*
 * Builds the records of things that can be picked up, one factory per kind. Each goes through
 * make, which takes the object from create, and so from qm_managed_allocator, and then sets kind
 * and image. Only the coin and machine part factories fill in more; the others leave the remaining
 * fields as create made them.
 */
#include "game/catalogues/equipment/PickableItemsInfo.h"

#include "game/core/shell/Allocators.h"

namespace {

std::shared_ptr<PickableItemsInfo> make(int kind, const char* image) {
    auto info = PickableItemsInfo::create();
    info->kind = kind;
    info->imageName = image;
    return info;
}

} // namespace

std::shared_ptr<PickableItemsInfo> PickableItemsInfo::create() {
    return qm_managed_allocator<PickableItemsInfo>::make();
}

std::shared_ptr<PickableItemsInfo> PickableItemsInfo::createNet() {
    return make(kNet, "net_compressed.png");
}

// The value is stored as given, with no range check, so zero or a negative amount passes through.
std::shared_ptr<PickableItemsInfo> PickableItemsInfo::createCoin(int value) {
    auto info = make(kCoin, "empty.png");
    info->value = value;
    return info;
}

std::shared_ptr<PickableItemsInfo> PickableItemsInfo::createTranquilizerArrow() {
    return make(kTranquilizerArrow, "empty.png");
}

std::shared_ptr<PickableItemsInfo> PickableItemsInfo::createTeslaAmmo() {
    return make(kTeslaAmmo, "empty.png");
}

std::shared_ptr<PickableItemsInfo> PickableItemsInfo::createMachinePart(int itemId, int displayAmount) {
    auto info = make(kMachinePart, "empty.png");
    info->itemId = itemId;
    info->displayAmount = displayAmount;
    return info;
}

std::shared_ptr<PickableItemsInfo> PickableItemsInfo::createFreezerAmmo() {
    return make(kFreezerAmmo, "empty.png");
}
