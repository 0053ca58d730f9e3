/*
 * Builds a product node from an empty frame and hangs the catalogue's tube picture on it as a
 * child, through one routine shared by the counter and tube versions, which differ in whether the
 * picture takes the product's counter anchor.
 */
#include "game/scenes/kiosk/ProductOnCounter.h"

#include "game/core/shell/QMUtils.h"
#include "game/catalogues/kiosk/MachineInfo.h"

std::shared_ptr<ProductOnCounter> ProductOnCounter::create(int productId) {
    auto product = qm_node_allocator<ProductOnCounter>::create();
    if (!product || !product->initWithSpriteFrameName("empty_kiosk.png")) return nullptr;
    product->initWithProductId(productId);
    return product;
}

void ProductOnCounter::initWithProductId(int productId) {
    initProduct(productId, true);
}

void KioskProductSprite::initProduct(int productId, bool anchorAtBase) {
    setAnchorPoint(gx::Vec2::ZERO);
    const auto info = ProductsInfo::createWithProductId(productId);
    _productId = productId;
    _productType = info->productType;
    _image = QMUtils::createSpriteFromFrame(info->tubeIcon);
    // Id and type are stored before this exit, so a product without a picture still reports both
    // to whoever asks.
    if (!_image) return;
    addChild(_image);
    _image->setPosition(0, 0);
    // Only the counter version moves the anchor; the tube version keeps the one the sprite was
    // created with.
    if (anchorAtBase) _image->setAnchorPoint(gx::Vec2(info->counterAnchorX, info->counterAnchorY));
}

std::shared_ptr<ProductInTube> ProductInTube::create(int productId) {
    auto product = qm_node_allocator<ProductInTube>::create();
    if (!product || !product->initWithSpriteFrameName("empty_kiosk.png")) return nullptr;
    product->initWithProductId(productId);
    return product;
}

void ProductInTube::initWithProductId(int productId) {
    initProduct(productId, false);
}
