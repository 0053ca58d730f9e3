#pragma once

// A finished product on its way to the stand and on the counter. The capsule
// in the pipes (ProductInTube) and the product standing on the counter
// (ProductOnCounter) both show the product's tube picture and carry the
// product's id and type, which the scene reads to price a sale and to count
// products for missions. Their motion comes from the scene and the stand.

#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <memory>
#include <vector>

class KioskProductSprite : public QMBase<gx::Sprite> {
public:
    int getProductId() const { return _productId; }
    int getProductType() const { return _productType; }
    gx::Sprite* getImage() const { return _image.get(); }

protected:
    KioskProductSprite() = default;
    // The picture at the origin; anchored at the product's base when asked.
    void initProduct(int productId, bool anchorAtBase);

    std::shared_ptr<gx::Sprite> _image;
    int _productId = 0;
    int _productType = 0;
};

class ProductOnCounter : public KioskProductSprite {
public:
    // Null when the kiosk sheet's empty frame is missing. An unknown id takes
    // the catalogue's default product.
    static std::shared_ptr<ProductOnCounter> create(int productId);
    // The base of the product (its counter anchor) stands at the origin.
    void initWithProductId(int productId);

protected:
    ProductOnCounter() = default;
};

class ProductInTube : public KioskProductSprite {
public:
    static std::shared_ptr<ProductInTube> create(int productId);
    void initWithProductId(int productId);

    // The points still ahead (in the tube layer), the first being where the
    // capsule stands.
    std::vector<gx::Vec2> path;

protected:
    ProductInTube() = default;
};
