/*
 * Builds a button's node tree from its catalogue look and changes that look afterwards.
 * Background, icons and round shine hang under root, while the caption sits beside root and copies
 * its scale every frame. The layers of a box button go into a ButtonFace, which draws them into
 * one picture and shows that picture until something in the layers changes. Which parts exist
 * depends on the type, so the methods that restyle a button test each pointer before using it.
 */
#include "game/ui/widgets/ButtonGraphics.h"

#include "engine/math/AffineTransform.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/RenderContext.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/ui/widgets/ButtonCatalogue.h"
#include "game/ui/widgets/ScalableBgSprite.h"

#include <algorithm>
#include <cmath>

namespace {

// Added to both sides of a box's size: a 160 x 80 button gets 172 x 92 sprites, while its touch
// rectangle stays 160 x 80.
constexpr float kBoxPad = 12;
constexpr float kBoxCorner = 24;
const gx::Color3B kDisabledGrey{90, 90, 90};

// A static inside the function is built on first use, so the source can be set or read at any
// point of start-up. It is empty until set.
std::function<std::string()>& giftPackIconSource() {
    static std::function<std::string()> source;
    return source;
}

std::shared_ptr<gx::Node> newHolder() {
    auto node = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    if (node) {
        node->setAnchorPoint(gx::Vec2(0, 0));
        node->setPosition(gx::Vec2(0, 0));
    }
    return node;
}

void appendMatrix(std::vector<float>& out, const gx::Mat4& m) {
    out.insert(out.end(), m.m, m.m + 16);
}

} // namespace

std::shared_ptr<ButtonFace> ButtonFace::create() {
    auto face = qm_node_allocator<ButtonFace>::create();
    if (!face) return nullptr;
    face->setAnchorPoint(gx::Vec2(0, 0));
    face->setPosition(gx::Vec2(0, 0));
    // What root's parents fade or tint reaches the layers as before.
    face->setCascadeOpacityEnabled(true);
    face->setCascadeColorEnabled(true);
    return face;
}

// Balances the retain in compose, as the picture is held by a plain pointer.
ButtonFace::~ButtonFace() {
    if (picture) picture->release();
}

// Flattens what the layers' drawing depends on into numbers, so that a plain vector comparison
// tells whether the picture is stale. A visible sprite part takes 29 of them: 1 for visibility, 16
// for its matrix, 6 for opacity, colour and size, 4 for its texture rectangle, 2 for texture and
// program. It looks two levels down, at layers and their parts; a property that should trigger a
// redraw has to be added here.
void ButtonFace::readLook(std::vector<float>& look) const {
    // Filled in place every frame: the vector keeps its storage.
    look.clear();
    // The picture's resolution follows this factor, so a change of it must count as a new look.
    look.push_back(_director->getContentScaleFactor());
    for (gx::Node* layer : _children) {
        look.push_back(layer->isVisible() ? 1.0f : 0.0f);
        // A hidden layer leaves just its 0: changes made inside it cost no redraw until it is
        // shown.
        if (!layer->isVisible()) continue;
        appendMatrix(look, layer->getNodeToParentTransform());
        for (gx::Node* part : layer->getChildren()) {
            look.push_back(part->isVisible() ? 1.0f : 0.0f);
            if (!part->isVisible()) continue;
            appendMatrix(look, part->getNodeToParentTransform());
            // The displayed values include what parents pass down, so a fade on an ancestor
            // changes the look and is drawn into the picture.
            const gx::Color3B& colour = part->getDisplayedColor();
            look.insert(look.end(), {static_cast<float>(part->getDisplayedOpacity()), static_cast<float>(colour.r),
                                     static_cast<float>(colour.g), static_cast<float>(colour.b),
                                     part->getContentSize().width, part->getContentSize().height});
            if (auto* sprite = dynamic_cast<gx::Sprite*>(part)) {
                const gx::Rect& rect = sprite->getTextureRect();
                look.insert(look.end(), {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height});
                // Another sheet, or another program (a grey shader), with the same rectangle.
                const gx::Texture2D* texture = sprite->getTexture();
                look.push_back(texture ? static_cast<float>(texture->getName()) : -1.0f);
                const gx::GLProgram* program = sprite->getGLProgram();
                look.push_back(program ? static_cast<float>(program->getProgram()) : -1.0f);
            }
        }
    }
}

// For example, a pass queued when 3 were drawn awaits 4. If the count is still 3 and the renderer
// has emptied its queues since, the pass is lost; if no queue was emptied, it may still be
// waiting. With nothing awaited the count is 0 and the answer is false.
bool ButtonFace::composeWasDropped(gx::Renderer* renderer) const {
    // Queued under an earlier count of emptied queues and still not drawn:
    // the renderer dropped it, and the picture keeps what it had before.
    return picture && picture->getPassesDrawn() < awaitedPasses && renderer->getEmptiedQueues() != queuedUnder;
}

void ButtonFace::compose(gx::Renderer* renderer) {
    ++composeCount;
    // Cleared before the early returns below, so that a face with nothing to draw does not wait
    // for a pass and compose itself again every frame.
    awaitedPasses = 0;
    // The layers' pixels in this node's space, widened to whole points so
    // that the picture's pixels fall on the screen's.
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (gx::Node* layer : _children) {
        if (!layer->isVisible()) continue;
        for (gx::Node* part : layer->getChildren()) {
            const gx::Size size = part->getContentSize();
            if (!part->isVisible() || size.width <= 0 || size.height <= 0) continue;
            const gx::Rect r =
                gx::RectApplyTransform(gx::Rect(0, 0, size.width, size.height), part->getNodeToParentTransform(this));
            if (r.size.width <= 0 || r.size.height <= 0) continue;
            // The first part sets the bounds outright. Merging it with the initial zeros would
            // stretch the picture to the node's origin.
            minX = any ? std::min(minX, r.getMinX()) : r.getMinX();
            minY = any ? std::min(minY, r.getMinY()) : r.getMinY();
            maxX = any ? std::max(maxX, r.getMaxX()) : r.getMaxX();
            maxY = any ? std::max(maxY, r.getMaxY()) : r.getMaxY();
            any = true;
        }
    }
    hasPixels = false;
    if (!any) return;
    // Edges at -86.3 and 86.2 give left = -87 and a width of ceil(173.2) = 174, so that the
    // fractions at both ends stay inside.
    const float left = std::floor(minX), bottom = std::floor(minY);
    const int width = static_cast<int>(std::ceil(maxX - left));
    const int height = static_cast<int>(std::ceil(maxY - bottom));
    const float scale = _director->getContentScaleFactor();
    // Made anew just for another size or scale. A change of colour or opacity draws into the
    // existing picture.
    if (!picture || width != pictureWidth || height != pictureHeight || scale != pictureScale) {
        gx::RenderTexture* made = gx::RenderTexture::create(width, height);
        if (!made) return;
        made->retain();
        // A picture replaced in the middle of a frame may still be queued.
        if (picture) picture->autorelease();
        picture = made;
        pictureWidth = width;
        pictureHeight = height;
        pictureScale = scale;
        if (gx::Sprite* sprite = picture->getSprite()) {
            // With its corner as anchor, the sprite starts exactly at the picture's position,
            // which is set to (left, bottom) below.
            sprite->setAnchorPoint(gx::Vec2(0, 0));
            sprite->setPosition(gx::Vec2(0, 0));
        }
        // A new render texture samples its nearest pixel; visit chooses.
        pictureSmooth = false;
    }
    picture->setPosition(gx::Vec2(left, bottom));

    gx::Mat4 toPicture;
    // Shifts the layers so that their lowest corner falls on the picture's origin. The picture's
    // own position undoes the shift: with left = -87, a point at x = -80 is drawn at 7 and shown
    // at -80 again.
    gx::Mat4::createTranslation(-left, -bottom, 0, &toPicture);
    // The screen's culling knows nothing of the picture's space.
    const gx::RenderContext::View screenView = gx::RenderContext::getVisitingView();
    gx::RenderContext::clearVisitingView();
    picture->beginWithClear(0, 0, 0, 0);
    // The dirty flag makes the layers recompute their transforms for the picture's space even
    // though they have not moved themselves.
    for (gx::Node* layer : _children) layer->visit(renderer, toPicture, FLAGS_TRANSFORM_DIRTY);
    picture->end();
    // Put back before returning, or the nodes visited after this face would no longer be culled
    // against the screen.
    gx::RenderContext::setVisitingView(screenView);
    hasPixels = true;
    // Read after the pass is queued but before it is drawn: one more than the present count means
    // that this pass has run.
    awaitedPasses = picture->getPassesDrawn() + 1;
    queuedUnder = renderer->getEmptiedQueues();
}

// Replaces the usual visit of the children: the layers are drawn into the picture by compose, and
// the picture alone goes to the screen. It is no child of this node, so it is visited by hand at
// the end.
void ButtonFace::visit(gx::Renderer* renderer, const gx::Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    // Sorted before reading, so that the look lists the layers in their drawing order and a change
    // of order counts as a change of look.
    sortAllChildren();
    readLook(lookNow);
    // The picture is drawn only when the renderer runs its queue: a frame
    // that is visited but not drawn (the director skipping a frame's
    // drawing) drops the pass, and the face is composed again.
    if (lookNow != composedLook || composeWasDropped(renderer)) {
        compose(renderer);
        // Swapping keeps the storage of both vectors. The old look left in lookNow is cleared by
        // the next readLook.
        composedLook.swap(lookNow);
    }
    if (!hasPixels || !picture) return;
    // Where the picture's pixels land on the window's one to one, its
    // nearest pixel copies the layers (smooth sampling shifted edges by a
    // tenth of a pixel on llvmpipe). Anywhere else (a press or a popup
    // scaling it, or a window of another size) nearest sampling would move
    // whole rows and columns of its edges: it is sampled smoothly, as the
    // layers were.
    const bool smooth = !landsOnPixels();
    if (smooth != pictureSmooth)
        if (gx::Texture2D* texture = picture->getTexture()) {
            if (smooth)
                texture->setAntiAliasTexParameters();
            else
                texture->setAliasTexParameters();
            pictureSmooth = smooth;
        }
    picture->visit(renderer, _modelViewTransform, flags | FLAGS_TRANSFORM_DIRTY);
}

// Projects three corners of the picture to window pixels, which is enough to notice a shift, a
// scale or a rotation. It uses _modelViewTransform, so visit calls it after processParentFlags.
bool ButtonFace::landsOnPixels() const {
    const gx::Mat4& projection = _director->getMatrix(gx::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    const gx::Size window = _director->getWinSizeInPixels();
    const gx::Vec2 corner = picture->getPosition();
    const auto toPixels = [&](float x, float y, gx::Vec2* out) {
        // Dividing by w gives -1 to 1 across the window, mapped to 0 to its size: in a window 1920
        // wide, 0 becomes 960. A w that is not positive has no place on the window, and the
        // picture is then sampled smoothly.
        const gx::Vec4 clip = projection * (_modelViewTransform * gx::Vec4(corner.x + x, corner.y + y, 0, 1));
        if (!(clip.w > 0)) return false;
        *out = gx::Vec2((clip.x / clip.w + 1) * 0.5f * window.width, (clip.y / clip.w + 1) * 0.5f * window.height);
        return true;
    };
    gx::Vec2 origin, right, up;
    const float w = static_cast<float>(pictureWidth), h = static_cast<float>(pictureHeight);
    if (!toPixels(0, 0, &origin) || !toPixels(w, 0, &right) || !toPixels(0, h, &up)) return false;
    // Every pixel of the picture less than half a pixel from a window pixel:
    // nearest sampling then gives each window pixel the picture's pixel at
    // its place, and repeats or drops none (smooth sampling would soften a
    // picture already sampled once).
    constexpr float kSlack = 0.45f;
    const gx::Vec2 grid(std::round(origin.x), std::round(origin.y));
    const auto near = [](float a, float b) { return std::fabs(a - b) < kSlack; };
    // The far corners are measured from the rounded origin, so an error in scale shows at full
    // width. A picture 172 points wide at scale factor 2 must span 344 pixels; shrunk to 0.9 it
    // spans 309.6 and fails.
    return near(origin.x, grid.x) && near(origin.y, grid.y) && near(right.x, grid.x + w * pictureScale) &&
           near(right.y, grid.y) && near(up.x, grid.x) && near(up.y, grid.y + h * pictureScale);
}

// Asked each time a button of type 7 is created, so it must be set before then; buttons that
// already exist keep their icon.
void ButtonGraphics::setGiftPackIconSource(std::function<std::string()> source) {
    giftPackIconSource() = std::move(source);
}

std::shared_ptr<ScalableBgSprite> ButtonGraphics::createGlass(float width, float height) {
    return ScalableBgSprite::create("generic_button_glass", width, height, kBoxCorner, 0);
}

// The glass goes in at z order -1, below the coloured plate, so that a part-clear plate has
// something solid behind it. Without the glass the plate is still returned.
std::shared_ptr<ScalableBgSprite> ButtonGraphics::createSolidPlate(float width, float height, const gx::Color3B& colour,
                                                                   float opacity) {
    auto plate = ScalableBgSprite::create("generic_button_bg", width, height, kBoxCorner, 0);
    if (!plate) return nullptr;
    plate->setColor(colour);
    plate->setOpacityRatio(opacity);
    if (auto glass = createGlass(width, height)) plate->addChild(glass.get(), -1);
    return plate;
}

// Null when the node, its root or a box's face cannot be made. A missing picture is no failure:
// its pointer stays null and the button goes without that part.
std::shared_ptr<ButtonGraphics> ButtonGraphics::create(int type) {
    auto button = qm_node_allocator<ButtonGraphics>::create();
    if (!button || !button->initWithButtonType(type)) return nullptr;
    return button;
}

bool ButtonGraphics::initWithButtonType(int type) {
    // Needed for update, which keeps the caption at root's scale.
    scheduleUpdate();
    buttonType = type;
    shineOpacity = 0.25f;
    const ButtonLook& look = buttonLookForType(type);
    // Kept for setEnabledLook, which has to bring the colour back after the disabled grey.
    buttonColor = look.color;
    setAnchorPoint(gx::Vec2(0, 0));

    root = newHolder();
    if (!root) return false;
    addChild(root);

    switch (look.background) {
    case ButtonBackground::None:
        if (auto empty = QMUtils::createSpriteFromFrame("empty_general_hud.png")) root->addChild(empty.get());
        break;
    case ButtonBackground::Squeezer:
        // No member keeps this sprite, so the colour and opacity setters leave the squeezer as it
        // is. The same goes for the effect and shine of the round buttons.
        if (auto squeezer = QMUtils::createSpriteFromFrame("button_upgrade_squeezer.png"))
            root->addChild(squeezer.get());
        break;
    case ButtonBackground::Round:
    case ButtonBackground::RoundBig: {
        const bool big = look.background == ButtonBackground::RoundBig;
        // The disc's solid glass under its part-clear tint, as for a box.
        roundGlass = QMUtils::createSpriteFromFrame(big ? "round_button_glass_big.png" : "round_button_glass.png");
        if (roundGlass) {
            root->addChild(roundGlass.get());
            roundGlass->setScale(look.roundScale);
        }
        roundBackground = QMUtils::createSpriteFromFrame(big ? "round_button_bg_big.png" : "round_button_bg.png");
        if (roundBackground) {
            root->addChild(roundBackground.get());
            // The cast drops the fraction and does not clamp: 0.5 gives 127, and the ratio has to
            // lie within 0 to 1.
            roundBackground->setOpacity(static_cast<uint8_t>(look.opacity * 255));
            roundBackground->setColor(look.color);
        }
        auto effect =
            QMUtils::createSpriteFromFrame(big ? "round_button_bg_effects_big.png" : "round_button_bg_effects.png");
        if (effect) {
            root->addChild(effect.get());
            effect->setScale(look.roundScale);
        }
        if (roundBackground) roundBackground->setScale(look.roundScale);
        break;
    }
    case ButtonBackground::Box:
        face = ButtonFace::create();
        if (!face) return false;
        root->addChild(face.get());
        // The solid glass under the fill: most fills are a black at a fifth,
        // through which the scenery behind a button would show as if the
        // button were a hole in the screen.
        glass = createGlass(100, 100);
        // The order of adding is the drawing order, from the bottom: glass, fill, border, and
        // later the shine. The size of 100 is provisional until layoutForSize runs at the end.
        if (glass) face->addChild(glass.get());
        background = ScalableBgSprite::create("generic_button_bg", 100, 100, kBoxCorner, 0);
        if (background) {
            background->setOpacityRatio(look.opacity);
            background->setColor(look.color);
            face->addChild(background.get());
        }
        border = ScalableBgSprite::create(look.smallBorder ? "generic_button_s_border" : "generic_button_border", 100,
                                          100, kBoxCorner, 0);
        if (border) face->addChild(border.get());
        break;
    }

    iconHolder = newHolder();
    // Z order 10 keeps the icons above the round shine, which is added to root later.
    if (iconHolder) root->addChild(iconHolder.get(), 10);

    // A copy, because the catalogue's entry is constant and shared by all buttons of the type,
    // while type 7 may change name and scale here.
    ButtonIconLook iconLook = look.icon;
    if (type == 7) {
        const std::string packIcon = giftPackIconSource() ? giftPackIconSource()() : std::string();
        // An empty name keeps the listed icon. A name from the source takes over the listed
        // position, anchor and opacity, but is drawn at scale 1.
        if (!packIcon.empty()) {
            iconLook.name = packIcon;
            iconLook.scale = 1;
        }
    }
    if (!iconLook.name.empty()) {
        icon = QMUtils::createSpriteWithAnchor(iconLook.name, iconLook.position, iconLook.anchor, iconLook.scale);
        if (icon) {
            icon->setOpacity(iconLook.opacity);
            if (iconHolder) iconHolder->addChild(icon.get());
        }
    }
    if (!look.secondIcon.name.empty()) {
        secondaryIcon =
            QMUtils::createSpriteWithScale(look.secondIcon.name, look.secondIcon.position, look.secondIcon.scale);
        if (secondaryIcon) {
            if (iconHolder) iconHolder->addChild(secondaryIcon.get());
            secondaryIcon->setVisible(false);
            secondaryIcon->setOpacity(look.secondIcon.opacity);
        }
    }

    captionHolder = newHolder();
    // Beside root and not under it, so root's scale does not reach the caption by itself; update
    // copies it.
    if (captionHolder) addChild(captionHolder);

    if (look.caption != ButtonCaptionKind::None && captionHolder) {
        // Stays empty for the Empty kind, which still creates a caption for setText to fill later.
        // With None there is no caption and setText does nothing.
        std::string text;
        if (look.caption == ButtonCaptionKind::TextKey)
            text = TextManager::getInstance()->getText(look.text);
        else if (look.caption == ButtonCaptionKind::Literal)
            text = look.text;
        const int align = look.captionLeft ? 0 : 1;
        // Kind 11 is kept in altCaption, and captionColor is not applied to it. All other kinds
        // share caption, so at most one of the two exists.
        if (look.fontKind == 11) {
            altCaption = TextContainer::create(text, 11, false, align, 1, look.captionScale, look.captionMaxWidth());
            if (altCaption) {
                captionHolder->addChild(altCaption.get());
                altCaption->setPosition(look.captionPosition);
            }
        } else {
            caption = TextContainer::create(text, 0, true, align, 1, look.captionScale, look.captionMaxWidth());
            if (caption) {
                captionHolder->addChild(caption.get());
                caption->setPosition(look.captionPosition);
                caption->setTextColor(look.captionColor);
            }
        }
    }

    if (look.background == ButtonBackground::Box) {
        if (look.shine >= 0) {
            shineOpacity = look.shine;
            shine = ScalableBgSprite::create("generic_button_shine", 100, 100, kBoxCorner, 0);
            if (shine) {
                shine->setOpacityRatio(shineOpacity);
                if (face) face->addChild(shine.get());
            }
        }
        // Comes after the shine is created, or the shine would keep its provisional size.
        layoutForSize(look.width, look.height);
    } else if (look.background == ButtonBackground::Round || look.background == ButtonBackground::RoundBig) {
        const bool big = look.background == ButtonBackground::RoundBig;
        if (auto roundShine =
                QMUtils::createSpriteFromFrame(big ? "round_button_shine_big.png" : "round_button_shine.png")) {
            root->addChild(roundShine.get());
            roundShine->setScale(look.roundScale);
        }
    }

    // Centred on the button's origin and without the box padding: (-80, -40, 160, 80) for a 160 x
    // 80 button.
    touchRect = gx::Rect(-look.width / 2, -look.height / 2, look.width, look.height);
    return true;
}

// Resizes the box sprites alone: touchRect, icons and caption keep their values, and a button
// without a box is left unchanged.
void ButtonGraphics::layoutForSize(float w, float h) {
    if (glass) glass->setSize(w + kBoxPad, h + kBoxPad);
    if (background) background->setSize(w + kBoxPad, h + kBoxPad);
    if (border) border->setSize(w + kBoxPad, h + kBoxPad);
    // Tenths in double, so that 40 % of 160 is exactly 64 before rounding up.
    const double boxHeight = static_cast<double>(h) + kBoxPad;
    // The shine covers 40 % of the padded height plus 24, rounded up to an even number so that its
    // half is whole. For h = 80: 92 gives 60.8, then 61, then 62.
    double shineHeight = std::ceil(boxHeight * 4.0 / 10.0 + 24);
    if (static_cast<long>(shineHeight) % 2 != 0) shineHeight += 1;
    if (shine) {
        shine->setSize(w + kBoxPad, static_cast<float>(shineHeight));
        // Half of the height the shine leaves free, which brings its top level with the box's when
        // both are centred. For 92 that is (55.2 - 24) / 2 = 15.6, floored to 15, and 15 + 31 = 46
        // is half of 92.
        shine->setPosition(gx::Vec2(0, static_cast<float>(std::floor((boxHeight * 6.0 / 10.0 - 24) / 2))));
    }
}

// Runs every frame, so a press or pulse that scales root carries the caption along.
void ButtonGraphics::update(float dt) {
    gx::Node::update(dt);
    if (captionHolder && root) {
        captionHolder->setScaleX(root->getScaleX());
        captionHolder->setScaleY(root->getScaleY());
    }
}

void ButtonGraphics::setText(const std::string& text) {
    if (caption) caption->setText(text);
    if (altCaption) altCaption->setText(text);
}

// At most one of the two fills exists. The glass is not touched, so a fainter fill still has its
// solid backing.
void ButtonGraphics::setOpacityRatio(float ratio) {
    if (background) background->setOpacityRatio(ratio);
    if (roundBackground) roundBackground->setOpacity(static_cast<uint8_t>(ratio * 255));
}

// Does not store the colour: buttonColor stays as it was, and the next setEnabledLook applies that
// one again.
void ButtonGraphics::setButtonColor(const gx::Color3B& colour) {
    if (background) background->setColor(colour);
    if (roundBackground) roundBackground->setColor(colour);
}

// A type without a second icon shows no icon at all in this state.
void ButtonGraphics::showDisabledIcon() {
    if (icon) icon->setVisible(false);
    if (secondaryIcon) secondaryIcon->setVisible(true);
}

void ButtonGraphics::showNormalIcon() {
    if (icon) icon->setVisible(true);
    if (secondaryIcon) secondaryIcon->setVisible(false);
}

void ButtonGraphics::hideSecondaryIcon() {
    if (secondaryIcon) secondaryIcon->setVisible(false);
}

// Leaves the main icon alone, so both can be visible at once, unlike with showDisabledIcon.
void ButtonGraphics::showSecondaryIcon() {
    if (secondaryIcon) secondaryIcon->setVisible(true);
}

// Hides the holders and not the icons or captions themselves, so a later switch of icons does not
// bring them back. With all its layers hidden, the face finds no pixels and draws nothing.
void ButtonGraphics::hideFrame() {
    if (glass) glass->setVisible(false);
    if (background) background->setVisible(false);
    if (border) border->setVisible(false);
    if (shine) shine->setVisible(false);
    if (captionHolder) captionHolder->setVisible(false);
    if (iconHolder) iconHolder->setVisible(false);
}

// Changes the appearance alone; whether touches count is decided elsewhere, by the button's
// ButtonData.
void ButtonGraphics::setDisabledLook() {
    showDisabledIcon();
    setButtonColor(kDisabledGrey);
    setOpacityRatio(0.5f);
    // Halves the shine's own ratio instead of setting a fixed one: 0.25 becomes 0.125.
    // shineOpacity itself is unchanged, so setEnabledLook can apply it in full.
    if (shine) shine->setOpacityRatio(shineOpacity * 0.5f);
    if (border) border->setOpacityRatio(0.5f);
    if (caption) caption->setOpacityRatio(0.5f);
    if (altCaption) altCaption->setOpacityRatio(0.5f);
}

void ButtonGraphics::setEnabledLook() {
    showNormalIcon();
    setButtonColor(buttonColor);
    setOpacityRatio(1);
    if (border) border->setOpacityRatio(1);
    if (shine) shine->setOpacityRatio(shineOpacity);
    if (caption) caption->setOpacityRatio(1);
    if (altCaption) altCaption->setOpacityRatio(1);
}
