// How a label reaches the screen: its visit, its render commands, its shader
// programs and colours, its effects and the system-font sprites.

#include <GLES2/gl2.h>

#include <algorithm>

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/Label.h"

namespace gx {

// Works in this order: rebuild stale content, update the transforms, visit children with negative
// local Z, draw the label itself, visit the other children. The rebuild comes before
// processParentFlags because it can change the content size, as createSpriteForSystemFont does.
void Label::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible || (_utf8Text.empty() && _children.empty())) return;
    if (_systemFontDirty || _contentDirty) updateContent();

    const uint32_t flags = processParentFlags(parentTransform, parentFlags);

    // The shadow needs a transform of its own, computed only after a change of transform flags or
    // when enableShadow has marked it. The position is shifted by the offset, the transform taken
    // and the position put back: at (100, 50) with an offset of (2, -2) the shadow is computed at
    // (102, 48).
    if (!_utf8Text.empty() && _shadowEnabled && ((flags & FLAGS_DIRTY_MASK) || _shadowDirty)) {
        _position.x += _shadowOffset.width;
        _position.y += _shadowOffset.height;
        _transformDirty = _inverseDirty = true;
        _shadowTransform = transformModelView(parentTransform);
        _position.x -= _shadowOffset.width;
        _position.y -= _shadowOffset.height;
        // Dirty again, or the next reader could get a transform cached at the shifted position.
        _transformDirty = _inverseDirty = true;
        _shadowDirty = false;
    }

    const bool visibleByCamera = isVisitableByVisitingCamera();
    // Camera visibility only decides about the label's own quads; children and the text sprite are
    // visited in any case. Leaving before pushMatrix keeps the matrix stack balanced.
    if (_children.empty() && !_textSprite && !visibleByCamera) return;

    Director* director = Director::getInstance();
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    if (!_children.empty()) {
        // After the sort, children with a negative order stand first. With orders -1, 0 and 3 the
        // first loop stops at index 1, the label is drawn, and the second loop goes on from there
        // with 0 and 3.
        sortAllChildren();
        size_t i = 0;
        for (; i < _children.size(); ++i) {
            Node* child = _children.at(i);
            if (child && child->getLocalZOrder() < 0)
                child->visit(renderer, _modelViewTransform, flags);
            else
                break;
        }
        drawSelf(visibleByCamera, renderer, flags);
        for (; i < _children.size(); ++i) _children.at(i)->visit(renderer, _modelViewTransform, flags);
    } else {
        drawSelf(visibleByCamera, renderer, flags);
    }

    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

// A system-font label is a textured sprite, and its shadow sprite is visited first so that it lies
// underneath. Other types draw their letter quads, and only for these does the camera test count.
void Label::drawSelf(bool visibleByCamera, Renderer* renderer, uint32_t flags) {
    if (_textSprite) {
        if (_shadowSprite) _shadowSprite->visit(renderer, _modelViewTransform, flags);
        _textSprite->visit(renderer, _modelViewTransform, flags);
    } else if (visibleByCamera && !_utf8Text.empty()) {
        draw(renderer, _modelViewTransform, flags);
    }
}

void Label::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (_batchNodes.empty() || _lengthOfString < 1) return;

    const Camera* visiting = Camera::getVisitingCamera();
    const Camera* defaultCamera = Camera::getDefaultCamera();
    // With the default camera the visibility result is kept between frames and renewed only when
    // the label's transform or the camera's view projection changed. Another camera forces a new
    // check, since _insideBounds holds a single result that may stem from a different camera.
    if (visiting != defaultCamera) {
        _insideBounds = renderer->checkVisibility(transform, _contentSize);
    } else if ((flags & FLAGS_TRANSFORM_DIRTY) || (visiting && visiting->isViewProjectionUpdated())) {
        _insideBounds = renderer->checkVisibility(transform, _contentSize);
    }
    if (!_insideBounds) return;

    // Quad commands serve bitmap and char-map labels without a shadow. A shadow needs a second
    // pass with another transform, and TTF needs colour uniforms, so both go through onDraw.
    if (!_shadowEnabled && (_currentLabelType == LabelType::BMFONT || _currentLabelType == LabelType::CHARMAP)) {
        for (auto& entry : _letters) entry.second->updateTransform();
        // One quad command per page: letters of one page batch into one draw.
        while (_quadCommands.size() < _batchNodes.size()) _quadCommands.push_back(std::make_unique<QuadCommand>());
        for (size_t page = 0; page < _batchNodes.size(); ++page) {
            TextureAtlas* atlas = _batchNodes[page]->getTextureAtlas();
            if (atlas->getTotalQuads() == 0) continue;
            QuadCommand& command = *_quadCommands[page];
            command.init(_globalZOrder, atlas->getTexture()->getName(), getGLProgramState(), _blendFunc,
                         atlas->getQuads(), atlas->getTotalQuads(), transform, flags);
            // The renderer is given the command's address, so commands live in the label; held by
            // unique_ptr, they stay in place when the vector grows.
            renderer->addCommand(&command);
        }
    } else {
        _customCommand.init(_globalZOrder, transform, flags);
        const Mat4 copy = transform;
        const bool updated = (flags & FLAGS_TRANSFORM_DIRTY) != 0;
        // The callback can run after this call returns, when the transform reference may no longer
        // hold; hence the copy. The label is captured as a plain pointer and must still exist
        // then.
        _customCommand.callback = [this, copy, updated]() { onDraw(copy, updated); };
        renderer->addCommand(&_customCommand);
    }
}

void Label::drawAllPages() {
    for (SpriteBatchNode* batchNode : _batchNodes) batchNode->getTextureAtlas()->drawQuads();
}

void Label::onDraw(const Mat4& transform, bool transformUpdated) {
    (void)transformUpdated;
    GLProgram* program = getGLProgram();
    if (!program) return;
    program->use();
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);

    // Drawn first, to lie under the text. It leaves its own transform and, for TTF, its own
    // colours in the uniforms, so these are set again below.
    if (_shadowEnabled) drawShadowWithoutBlur();

    program->setUniformsForBuiltins(transform);
    for (auto& entry : _letters) entry.second->updateTransform();

    // The colour uniforms are set for TTF alone; other types rely on the colours that updateColor
    // writes into the quads.
    if (_currentLabelType == LabelType::TTF) {
        switch (_currLabelEffect) {
        case LabelEffect::OUTLINE:
            program->setUniformLocationWith4f(_uniformTextColor, _textColorF.r, _textColorF.g, _textColorF.b,
                                              _textColorF.a);
            program->setUniformLocationWith4f(_uniformEffectColor, _effectColor.r, _effectColor.g, _effectColor.b,
                                              _effectColor.a);
            drawAllPages();
            // The letters again over their outline, without it.
            program->setUniformLocationWith4f(_uniformEffectColor, _effectColor.r, _effectColor.g, _effectColor.b,
                                              0.0f);
            break;
        case LabelEffect::GLOW:
            program->setUniformLocationWith4f(_uniformEffectColor, _effectColor.r, _effectColor.g, _effectColor.b,
                                              _effectColor.a);
            program->setUniformLocationWith4f(_uniformTextColor, _textColorF.r, _textColorF.g, _textColorF.b,
                                              _textColorF.a);
            break;
        default:
            program->setUniformLocationWith4f(_uniformTextColor, _textColorF.r, _textColorF.g, _textColorF.b,
                                              _textColorF.a);
            break;
        }
    }
    drawAllPages();
}

// Draws the letters once in the shadow colour with _shadowTransform. TTF takes that colour from
// uniforms; for other types the label's own colour is changed for this pass and then restored.
void Label::drawShadowWithoutBlur() {
    GLProgram* program = getGLProgram();
    if (_currentLabelType == LabelType::TTF) {
        program->setUniformLocationWith4f(_uniformTextColor, _shadowColor4F.r, _shadowColor4F.g, _shadowColor4F.b,
                                          _shadowColor4F.a);
        if (_currLabelEffect == LabelEffect::OUTLINE || _currLabelEffect == LabelEffect::GLOW)
            program->setUniformLocationWith4f(_uniformEffectColor, _shadowColor4F.r, _shadowColor4F.g, _shadowColor4F.b,
                                              _shadowColor4F.a);
        program->setUniformsForBuiltins(_shadowTransform);
        for (auto& entry : _letters) entry.second->updateTransform();
        drawAllPages();
        return;
    }
    const Color3B oldColor = _realColor;
    const uint8_t oldOpacity = _displayedOpacity;
    // The opacity is put in place before setColor because updateColor writes _displayedOpacity
    // into the quads together with the colour. The way back keeps the same order, once
    // drawAllPages is done.
    _displayedOpacity = _shadowOpacity;
    setColor(_shadowColor3B);
    program->setUniformsForBuiltins(_shadowTransform);
    for (auto& entry : _letters) entry.second->updateTransform();
    drawAllPages();
    _displayedOpacity = oldOpacity;
    setColor(oldColor);
}

// Chooses the program from the effect and the glyph format, then looks up its uniforms again,
// since locations belong to one program. It must run after a change of _currLabelEffect that keeps
// the glyphs.
void Label::updateShaderProgram() {
    const char* name = nullptr;
    bool effectUniform = false;
    switch (_currLabelEffect) {
    case LabelEffect::NORMAL:
        // A distance field takes precedence over the A8 program. Labels with neither get a program
        // with a matrix if shadowed, for the two transforms of onDraw, and the NO_MVP one
        // otherwise.
        if (_useDistanceField)
            name = GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL;
        else if (_useA8Shader)
            name = GLProgram::SHADER_NAME_LABEL_NORMAL;
        else if (_shadowEnabled)
            name = GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR;
        else
            name = GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
        break;
    case LabelEffect::OUTLINE:
        name = GLProgram::SHADER_NAME_LABEL_OUTLINE;
        effectUniform = true;
        break;
    case LabelEffect::GLOW:
        // Glow has a program only for distance-field glyphs; without them name stays null and the
        // current program is kept.
        if (_useDistanceField) {
            name = GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW;
            effectUniform = true;
        }
        break;
    default:
        return;
    }
    if (name) setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(name));
    GLProgram* program = getGLProgram();
    if (!program) return;
    if (effectUniform) _uniformEffectColor = program->getUniformLocation("u_effectColor");
    _uniformTextColor = program->getUniformLocation("u_textColor");
}

// ---------------------------------------------------------------------------
// Colours

void Label::updateColor() {
    if (_batchNodes.empty()) return;
    Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    // Premultiplies the colour: a red of 200 at opacity 128 gives 200 * 128 / 255 = 100.4, cut to
    // 100.
    if (_isOpacityModifyRGB) {
        color.r = static_cast<uint8_t>(color.r * _displayedOpacity / 255.0f);
        color.g = static_cast<uint8_t>(color.g * _displayedOpacity / 255.0f);
        color.b = static_cast<uint8_t>(color.b * _displayedOpacity / 255.0f);
    }
    for (SpriteBatchNode* batchNode : _batchNodes) {
        TextureAtlas* atlas = batchNode->getTextureAtlas();
        TexturedQuad* quads = atlas->getQuads();
        const ssize_t count = atlas->getTotalQuads();
        for (ssize_t i = 0; i < count; ++i) {
            quads[i].bl.color = quads[i].br.color = quads[i].tl.color = quads[i].tr.color = color;
            atlas->updateQuad(&quads[i], i);
        }
    }
}

void Label::setTextColor(const Color4B& color) {
    // A system font has its colour drawn into the texture, so a new colour means a rebuild;
    // comparing before the assignment avoids one for an equal colour. TTF reads _textColorF at
    // each draw.
    if (_currentLabelType == LabelType::STRING_TEXTURE && _textColor != color) _contentDirty = true;
    _textColor = color;
    _textColorF = Color4F(color);
}

// drawSelf visits the sprites itself and letters are held in _letters, so the inherited colour is
// handed to them here.
void Label::updateDisplayedColor(const Color3B& parentColor) {
    Node::updateDisplayedColor(parentColor);
    if (_textSprite) {
        _textSprite->updateDisplayedColor(_displayedColor);
        if (_shadowSprite) _shadowSprite->updateDisplayedColor(_displayedColor);
    }
    for (auto& entry : _letters) entry.second->updateDisplayedColor(_displayedColor);
}

void Label::updateDisplayedOpacity(uint8_t parentOpacity) {
    Node::updateDisplayedOpacity(parentOpacity);
    if (_textSprite) {
        _textSprite->updateDisplayedOpacity(_displayedOpacity);
        if (_shadowSprite) _shadowSprite->updateDisplayedOpacity(_displayedOpacity);
    }
    for (auto& entry : _letters) entry.second->updateDisplayedOpacity(_displayedOpacity);
}

void Label::setOpacityModifyRGB(bool isOpacityModifyRGB) {
    if (isOpacityModifyRGB != _isOpacityModifyRGB) {
        _isOpacityModifyRGB = isOpacityModifyRGB;
        // The quads hold colours with or without the opacity multiplied in, so a change of mode
        // rewrites them.
        updateColor();
    }
}

void Label::setBlendFunc(const BlendFunc& blendFunc) {
    _blendFunc = blendFunc;
    // Records that a blend function was chosen, so that sprites created later receive it; without
    // the mark they keep their own default.
    _blendFuncDirty = true;
    if (_textSprite) {
        _textSprite->setBlendFunc(blendFunc);
        if (_shadowSprite) _shadowSprite->setBlendFunc(blendFunc);
    }
}

// Mask and global order are copied to the sprites both by these setters and when a sprite is
// created, so the order of the calls does not matter.
void Label::setCameraMask(unsigned short mask, bool applyChildren) {
    Node::setCameraMask(mask, applyChildren);
    if (_textSprite) _textSprite->setCameraMask(mask, applyChildren);
    if (_shadowSprite) _shadowSprite->setCameraMask(mask, applyChildren);
}

void Label::setGlobalZOrder(float globalZOrder) {
    Node::setGlobalZOrder(globalZOrder);
    if (_textSprite) {
        _textSprite->setGlobalZOrder(globalZOrder);
        if (_shadowSprite) _shadowSprite->setGlobalZOrder(globalZOrder);
    }
}

// ---------------------------------------------------------------------------
// Effects

void Label::enableShadow(const Color4B& shadowColor, const Size& offset, int blurRadius) {
    (void)blurRadius; // shadows are never blurred
    _shadowEnabled = true;
    _shadowDirty = true;
    const float scale = Director::getInstance()->getContentScaleFactor();
    // The offset is scaled once, here: (2, -2) at a content scale of 2 is stored as (4, -4).
    _shadowOffset = Size(offset.width * scale, offset.height * scale);
    _shadowColor3B = Color3B(shadowColor.r, shadowColor.g, shadowColor.b);
    _shadowOpacity = shadowColor.a;

    // The shadow sprite is touched only while the text sprite is up to date; with a rebuild
    // pending it would be made from content about to be replaced.
    if (!_systemFontDirty && !_contentDirty && _textSprite) {
        const FontDefinition fontDef = getFontDefinition();
        if (_shadowSprite) {
            // The shadow's colour and alpha are baked into its texture: any change needs a new one.
            if (shadowColor.r != static_cast<uint8_t>(_shadowColor4F.r * 255) ||
                shadowColor.g != static_cast<uint8_t>(_shadowColor4F.g * 255) ||
                shadowColor.b != static_cast<uint8_t>(_shadowColor4F.b * 255) ||
                shadowColor.a != static_cast<uint8_t>(_shadowColor4F.a * 255)) {
                _shadowSprite.reset();
                createShadowSpriteForSystemFont(fontDef);
            } else {
                // With an unchanged colour the texture still fits, so moving the sprite is enough.
                _shadowSprite->setPosition(Vec2(_shadowOffset.width, _shadowOffset.height));
            }
        } else {
            createShadowSpriteForSystemFont(fontDef);
        }
    }
    // Assigned after the test above, which compares the new colour with the previous one.
    _shadowColor4F = Color4F(shadowColor);
    if (_currentLabelType == LabelType::BMFONT || _currentLabelType == LabelType::CHARMAP)
        setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
}

void Label::enableOutline(const Color4B& outlineColor, int outlineSize) {
    // A size of zero or less is ignored unless an outline is already in effect.
    if (outlineSize <= 0 && _currLabelEffect != LabelEffect::OUTLINE) return;
    if (_currentLabelType == LabelType::TTF) {
        _effectColor = Color4F(outlineColor);
        // The outline width is part of the font configuration, so a new size needs a new
        // configuration. A new colour alone does not, as onDraw passes _effectColor to the shader.
        if (outlineSize >= 1 && _fontConfig.outlineSize != outlineSize) {
            TTFConfig config = _fontConfig;
            config.outlineSize = outlineSize;
            setTTFConfig(config);
        }
    } else {
        const Color4F color(outlineColor);
        if (color != _effectColor || static_cast<float>(outlineSize) != _outlineSize) {
            _effectColor = color;
            _outlineSize = static_cast<float>(outlineSize);
            _currLabelEffect = LabelEffect::OUTLINE;
            _contentDirty = true;
        }
    }
}

void Label::enableGlow(const Color4B& glowColor) {
    if (_currentLabelType != LabelType::TTF) return;
    // Glow needs distance-field glyphs, the only ones for which updateShaderProgram has a glow
    // program. The outline is set to zero in the same step.
    if (!_fontConfig.distanceFieldEnabled) {
        TTFConfig config = _fontConfig;
        config.outlineSize = 0;
        config.distanceFieldEnabled = true;
        setTTFConfig(config);
        _contentDirty = true;
    }
    _currLabelEffect = LabelEffect::GLOW;
    _effectColor = Color4F(glowColor);
    updateShaderProgram();
}

void Label::disableEffect() {
    // _currLabelEffect holds a single effect, so at most one of the first two calls acts; the
    // shadow has its own flag and is independent.
    disableEffect(LabelEffect::GLOW);
    disableEffect(LabelEffect::OUTLINE);
    disableEffect(LabelEffect::SHADOW);
}

void Label::disableEffect(LabelEffect effect) {
    switch (effect) {
    case LabelEffect::OUTLINE:
        if (_currLabelEffect == LabelEffect::OUTLINE) {
            if (_currentLabelType == LabelType::TTF) {
                TTFConfig config = _fontConfig;
                config.outlineSize = 0;
                setTTFConfig(config);
            }
            _currLabelEffect = LabelEffect::NORMAL;
            _contentDirty = true;
        }
        break;
    case LabelEffect::SHADOW:
        if (_shadowEnabled) {
            _shadowEnabled = false;
            _shadowSprite.reset();
        }
        break;
    case LabelEffect::GLOW:
        if (_currLabelEffect == LabelEffect::GLOW) {
            _currLabelEffect = LabelEffect::NORMAL;
            // Only the program changes here: the font configuration keeps its distance field, so
            // the glyphs need no rebuild.
            updateShaderProgram();
        }
        break;
    case LabelEffect::ALL:
        disableEffect(LabelEffect::SHADOW);
        disableEffect(LabelEffect::GLOW);
        disableEffect(LabelEffect::OUTLINE);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// System fonts

FontDefinition Label::getFontDefinition() const {
    FontDefinition def;
    def._fontName = _systemFont;
    // Fractions are cut off: a size of 20.7 becomes 20.
    def._fontSize = static_cast<int>(_systemFontSize);
    def._alignment = _hAlignment;
    def._vertAlignment = _vAlignment;
    def._dimensions = Size(_labelWidth, _labelHeight);
    def._fontFillColor = Color3B(_textColor.r, _textColor.g, _textColor.b);
    def._fontAlpha = _textColor.a;
    // The shadow is a sprite of its own, so the text texture is drawn without one.
    def._shadow._shadowEnabled = false;
    if (_currLabelEffect == LabelEffect::OUTLINE && _outlineSize > 0) {
        def._stroke._strokeEnabled = true;
        def._stroke._strokeSize = _outlineSize;
        def._stroke._strokeColor =
            Color3B(static_cast<uint8_t>(_effectColor.r * 255), static_cast<uint8_t>(_effectColor.g * 255),
                    static_cast<uint8_t>(_effectColor.b * 255));
        def._stroke._strokeAlpha = static_cast<uint8_t>(_effectColor.a * 255);
    } else {
        def._stroke._strokeEnabled = false;
    }
    return def;
}

void Label::createSpriteForSystemFont(const FontDefinition& fontDef) {
    _currentLabelType = LabelType::STRING_TEXTURE;
    auto* texture = new Texture2D();
    // A text that cannot be drawn leaves an empty texture: the label shows nothing.
    (void)texture->initWithString(_utf8Text.c_str(), fontDef);
    _textSprite = Sprite::createWithTexture(texture);
    if (!_textSprite) {
        texture->release();
        return;
    }
    _textSprite->setCameraMask(getCameraMask());
    _textSprite->setGlobalZOrder(getGlobalZOrder());
    _textSprite->setAnchorPoint(Vec2::ZERO);
    Node::setContentSize(_textSprite->getContentSize());
    // The sprite holds its own reference by now, so the one from new is given up; the failure path
    // above does the same before it returns.
    texture->release();
    if (_blendFuncDirty) _textSprite->setBlendFunc(_blendFunc);
    _textSprite->updateDisplayedColor(_displayedColor);
    _textSprite->updateDisplayedOpacity(_displayedOpacity);
}

void Label::createShadowSpriteForSystemFont(const FontDefinition& fontDef) {
    if (!_textSprite) return;
    // Without a stroke and with equal colour and alpha the shadow would have the same pixels as
    // the text, so both share one texture. A stroke rules this out, as its colour may differ from
    // the fill.
    if (!fontDef._stroke._strokeEnabled && fontDef._fontFillColor == _shadowColor3B &&
        fontDef._fontAlpha == _shadowOpacity) {
        _shadowSprite = Sprite::createWithTexture(_textSprite->getTexture());
    } else {
        FontDefinition shadowDef = fontDef;
        shadowDef._fontFillColor = _shadowColor3B;
        shadowDef._fontAlpha = _shadowOpacity;
        // The stroke takes the fill's colour and alpha, which makes the shadow a single flat
        // shape.
        shadowDef._stroke._strokeColor = shadowDef._fontFillColor;
        shadowDef._stroke._strokeAlpha = shadowDef._fontAlpha;
        auto* texture = new Texture2D();
        (void)texture->initWithString(_utf8Text.c_str(), shadowDef);
        _shadowSprite = Sprite::createWithTexture(texture);
        texture->release();
    }
    if (!_shadowSprite) return;
    if (_blendFuncDirty) _shadowSprite->setBlendFunc(_blendFunc);
    _shadowSprite->setCameraMask(getCameraMask());
    _shadowSprite->setGlobalZOrder(getGlobalZOrder());
    _shadowSprite->setAnchorPoint(Vec2::ZERO);
    _shadowSprite->setPosition(Vec2(_shadowOffset.width, _shadowOffset.height));
    _shadowSprite->updateDisplayedColor(_displayedColor);
    _shadowSprite->updateDisplayedOpacity(_displayedOpacity);
}

} // namespace gx
