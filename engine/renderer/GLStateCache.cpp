/*
 * Filters GL state changes in two layers. The functions in namespace GL compare a request with the
 * record in s_cache and call through the s_driver table when it differs. RenderState and
 * StateBlock sit above: a shared default block records the fixed-function settings sent to GL, and
 * bind consults it first to undo leftovers, then to apply the blocks of the hierarchy. Blend
 * factors are tracked in both layers, so blendFunc writes to the default block too.
 * StateBlock::initialize has to run before blocks have any effect.
 */
#include "engine/renderer/GLStateCache.h"

#include <GLES2/gl2.h>
#include <new>
#include <vector>

#include "engine/renderer/MatrixStack.h"
#include "engine/renderer/RenderContext.h"
#include "engine/renderer/GLExtensions.h"
#include "engine/renderer/Configuration.h"

namespace gx {

namespace GL {

namespace {

constexpr unsigned kNone = static_cast<unsigned>(-1);
constexpr int kMaxVertexAttribs = 16;

// -1 never equals a real GL name, so the first request for each entry reaches GL.
struct Cache {
    unsigned currentProgram = kNone;
    unsigned boundTextures[kMaxTextureUnits];
    unsigned blendSrc = kNone;
    unsigned blendDst = kNone;
    unsigned activeTexture = kNone;
    uint32_t enabledAttribs = 0;
    // Starts at 0, not kNone: a new context has no vertex array object bound and no attribute
    // arrays enabled, so both zeros already match GL.
    unsigned boundVAO = 0;

    Cache() {
        for (unsigned& t : boundTextures) t = kNone;
    }
};

Cache s_cache;

// The extension entry point is a pointer that can be null, so the driver table holds this wrapper,
// which looks at the pointer on each call.
void callBindVertexArray(unsigned array) {
    if (GLExtensions::bindVertexArrayOES) GLExtensions::bindVertexArrayOES(array);
}

void callDepthMask(unsigned char flag) {
    glDepthMask(flag);
}

const Driver kRealDriver = {
    &glUseProgram,
    &glDeleteProgram,
    &glActiveTexture,
    &glBindTexture,
    &glDeleteTextures,
    &glBlendFunc,
    &glEnable,
    &glDisable,
    &glEnableVertexAttribArray,
    &glDisableVertexAttribArray,
    &callBindVertexArray,
    &glCullFace,
    &glFrontFace,
    &callDepthMask,
    &glDepthFunc,
};

// A writable copy, so that entries can be replaced through driver() while kRealDriver keeps the
// originals for putting back.
Driver s_driver = kRealDriver;

} // namespace

Driver& driver() {
    return s_driver;
}

const Driver& realDriver() {
    return kRealDriver;
}

// Copies the record by value; an entry equal to kNone means that the cache does not know what GL
// holds.
CachedState cachedState() {
    CachedState state;
    state.currentProgram = s_cache.currentProgram;
    for (int i = 0; i < kMaxTextureUnits; ++i) state.boundTextures[i] = s_cache.boundTextures[i];
    state.blendSrc = s_cache.blendSrc;
    state.blendDst = s_cache.blendDst;
    state.activeTexture = s_cache.activeTexture;
    state.enabledAttribs = s_cache.enabledAttribs;
    state.boundVAO = s_cache.boundVAO;
    return state;
}

void useProgram(unsigned program) {
    if (program == s_cache.currentProgram) return;
    s_cache.currentProgram = program;
    s_driver.useProgram(program);
}

void deleteProgram(unsigned program) {
    // GL may hand out a deleted name again. Without this, useProgram would take the new program
    // for the current one and skip the call.
    if (program == s_cache.currentProgram) s_cache.currentProgram = kNone;
    s_driver.deleteProgram(program);
}

void blendFunc(unsigned sfactor, unsigned dfactor) {
    if (sfactor == s_cache.blendSrc && dfactor == s_cache.blendDst) return;
    s_cache.blendSrc = sfactor;
    s_cache.blendDst = dfactor;
    RenderState::StateBlock* defaults = RenderState::StateBlock::getDefaultState();
    // This pair means plain overwriting, so blending is disabled and no factors are sent. The
    // default block's factors stay as they are too, since they record what GL was last given.
    if (sfactor == GL_ONE && dfactor == GL_ZERO) {
        s_driver.disable(GL_BLEND);
        if (defaults) defaults->setBlend(false);
    } else {
        s_driver.enable(GL_BLEND);
        s_driver.blendFunc(sfactor, dfactor);
        if (defaults) {
            defaults->setBlend(true);
            defaults->setBlendSrc(sfactor);
            defaults->setBlendDst(dfactor);
        }
    }
}

void bindTexture2D(unsigned textureId) {
    bindTexture2DN(0, textureId);
}

void bindTexture2DN(unsigned textureUnit, unsigned textureId) {
    bindTextureN(textureUnit, textureId, GL_TEXTURE_2D);
}

void bindTextureN(unsigned textureUnit, unsigned textureId, unsigned textureType) {
    if (textureUnit >= static_cast<unsigned>(kMaxTextureUnits)) return; // outside the cache; never passed by the engine
    // A hit returns before the active unit is looked at, so callers cannot count on textureUnit
    // being the active one afterwards.
    if (s_cache.boundTextures[textureUnit] == textureId) return;
    s_cache.boundTextures[textureUnit] = textureId;
    // glBindTexture acts on the active unit, so the unit has to be switched first; for unit 3 that
    // is GL_TEXTURE0 + 3.
    if (s_cache.activeTexture != GL_TEXTURE0 + textureUnit) {
        s_cache.activeTexture = GL_TEXTURE0 + textureUnit;
        s_driver.activeTexture(GL_TEXTURE0 + textureUnit);
    }
    s_driver.bindTexture(textureType, textureId);
}

void deleteTexture(unsigned textureId) {
    // Deleting a texture unbinds it in GL and frees its name for reuse. Every unit that recorded
    // it is forgotten, or a new texture with the same name would be skipped as already bound.
    for (unsigned& bound : s_cache.boundTextures) {
        if (bound == textureId) bound = kNone;
    }
    s_driver.deleteTextures(1, &textureId);
}

void bindVAO(unsigned vaoId) {
    Configuration* configuration = Configuration::getInstance();
    if (!configuration || !configuration->supportsShareableVAO()) return;
    if (s_cache.boundVAO == vaoId) return;
    s_cache.boundVAO = vaoId;
    s_driver.bindVertexArray(vaoId);
}

void enableVertexAttribs(uint32_t flags) {
    // The enabled flags belong to the bound vertex array object, so it is unbound first; otherwise
    // the calls below would alter that object.
    bindVAO(0);
    for (int i = 0; i < kMaxVertexAttribs; ++i) {
        uint32_t bit = 1u << i;
        bool wanted = (flags & bit) != 0;
        bool enabled = (s_cache.enabledAttribs & bit) != 0;
        // Only differences reach GL: with arrays 0 and 1 enabled (0b011) and flags 0b101, array 0
        // is left alone, 1 is disabled and 2 is enabled.
        if (wanted == enabled) continue;
        if (wanted)
            s_driver.enableVertexAttribArray(static_cast<unsigned>(i));
        else
            s_driver.disableVertexAttribArray(static_cast<unsigned>(i));
    }
    s_cache.enabledAttribs = flags;
}

// Also resets the matrix stack, if there is one. The attribute flags and the vertex array object
// become 0 instead of unknown, so the cache then takes GL to have no arrays enabled and no object
// bound. The default state block is not touched.
void invalidateStateCache() {
    if (MatrixStack* stack = RenderContext::getMatrixStack()) stack->reset();
    s_cache.enabledAttribs = 0;
    s_cache.currentProgram = kNone;
    for (unsigned& t : s_cache.boundTextures) t = kNone;
    s_cache.blendSrc = kNone;
    s_cache.blendDst = kNone;
    s_cache.boundVAO = 0;
    // The active unit is left as recorded: GL keeps it too.
}

void resetForNewContext() {
    s_cache = Cache();
}

void setProjectionMatrixDirty() {}

} // namespace GL

// ---------------------------------------------------------------------------------------------
// Render-state blocks

RenderState::StateBlock* RenderState::StateBlock::_defaultState = nullptr;

RenderState::StateBlock::StateBlock() = default;

RenderState::StateBlock::~StateBlock() = default;

RenderState::StateBlock* RenderState::StateBlock::create() {
    StateBlock* block = new (std::nothrow) StateBlock();
    return autoreleasedOrNull(block, block != nullptr);
}

void RenderState::StateBlock::initialize() {
    if (_defaultState) return;
    _defaultState = create();
    // create returns an autoreleased block, so this reference is what keeps it alive until
    // finalize. If creation failed the pointer stays null, and a later call tries again.
    if (_defaultState) _defaultState->retain();
}

void RenderState::StateBlock::finalize() {
    safeReleaseNull(_defaultState);
}

// As in the setters below, the bit is set exactly when the value differs from the default. From 0,
// setBlend(false) gives 1, setCullFace(true) then gives 5, and setBlend(true) gives 4. A block
// therefore cannot force a default over its parent: setCullFace(false) only clears the mark, and a
// parent's culling stays on.
void RenderState::StateBlock::setBlend(bool enabled) {
    _blendEnabled = enabled;
    if (enabled)
        _bits &= ~RS_BLEND;
    else
        _bits |= RS_BLEND;
}

// One bit covers both factors, so it is worked out from the pair: a source of GL_ONE with any
// destination other than GL_ZERO still counts as different.
void RenderState::StateBlock::updateBlendFuncBit() {
    if (_blendSrc == GL_ONE && _blendDst == GL_ZERO)
        _bits &= ~RS_BLEND_FUNC;
    else
        _bits |= RS_BLEND_FUNC;
}

void RenderState::StateBlock::setBlendSrc(unsigned factor) {
    _blendSrc = factor;
    updateBlendFuncBit();
}

void RenderState::StateBlock::setBlendDst(unsigned factor) {
    _blendDst = factor;
    updateBlendFuncBit();
}

void RenderState::StateBlock::setCullFace(bool enabled) {
    _cullFaceEnabled = enabled;
    if (enabled)
        _bits |= RS_CULL_FACE;
    else
        _bits &= ~RS_CULL_FACE;
}

void RenderState::StateBlock::setCullFaceSide(unsigned side) {
    _cullFaceSide = side;
    if (side == GL_BACK)
        _bits &= ~RS_CULL_FACE_SIDE;
    else
        _bits |= RS_CULL_FACE_SIDE;
}

void RenderState::StateBlock::setFrontFace(unsigned winding) {
    _frontFace = winding;
    if (winding == GL_CCW)
        _bits &= ~RS_FRONT_FACE;
    else
        _bits |= RS_FRONT_FACE;
}

void RenderState::StateBlock::setDepthTest(bool enabled) {
    _depthTestEnabled = enabled;
    if (enabled)
        _bits &= ~RS_DEPTH_TEST;
    else
        _bits |= RS_DEPTH_TEST;
}

// Depth writing is off by default while depth testing is on, so here it is true that sets the
// mark.
void RenderState::StateBlock::setDepthWrite(bool enabled) {
    _depthWriteEnabled = enabled;
    if (enabled)
        _bits |= RS_DEPTH_WRITE;
    else
        _bits &= ~RS_DEPTH_WRITE;
}

void RenderState::StateBlock::setDepthFunction(unsigned func) {
    _depthFunction = func;
    if (func == GL_LESS)
        _bits &= ~RS_DEPTH_FUNC;
    else
        _bits |= RS_DEPTH_FUNC;
}

void RenderState::StateBlock::restoreGlobalState(uint64_t overrideBits) {
    StateBlock* d = _defaultState;
    // Leaves early when nothing is due. With marks 0xC (culling and depth test) and overrideBits
    // 8, 0xC & ~8 is 4: only culling is put back, and the marks end as 8.
    if (!d || (d->_bits & ~overrideBits) == 0) return;
    const GL::Driver& gl = GL::driver();
    auto due = [d, overrideBits](uint64_t bit) { return (d->_bits & bit) && !(overrideBits & bit); };

    if (due(RS_BLEND)) {
        gl.enable(GL_BLEND);
        d->_blendEnabled = true;
        d->_bits &= ~RS_BLEND;
    }
    if (due(RS_BLEND_FUNC)) {
        // Through the cache: when it believed another pair, this switches blending off in GL and
        // marks the default block's blend bit again.
        GL::blendFunc(GL_ONE, GL_ZERO);
        d->_bits &= ~RS_BLEND_FUNC;
        d->_blendSrc = GL_ONE;
        d->_blendDst = GL_ZERO;
    }
    // Culling, winding and depth have no entry in s_cache, so the default block is their record
    // and its field and bit must change along with each GL call.
    if (due(RS_CULL_FACE)) {
        gl.disable(GL_CULL_FACE);
        d->_cullFaceEnabled = false;
        d->_bits &= ~RS_CULL_FACE;
    }
    if (due(RS_CULL_FACE_SIDE)) {
        gl.cullFace(GL_BACK);
        d->_cullFaceSide = GL_BACK;
        d->_bits &= ~RS_CULL_FACE_SIDE;
    }
    if (due(RS_FRONT_FACE)) {
        gl.frontFace(GL_CCW);
        d->_frontFace = GL_CCW;
        d->_bits &= ~RS_FRONT_FACE;
    }
    if (due(RS_DEPTH_TEST)) {
        gl.enable(GL_DEPTH_TEST);
        d->_depthTestEnabled = true;
        d->_bits &= ~RS_DEPTH_TEST;
    }
    if (due(RS_DEPTH_WRITE)) {
        // GL's depth clear obeys this mask as well, so clearing the depth buffer needs writing
        // switched on again first.
        gl.depthMask(GL_FALSE);
        d->_depthWriteEnabled = false;
        d->_bits &= ~RS_DEPTH_WRITE;
    }
    if (due(RS_DEPTH_FUNC)) {
        gl.depthFunc(GL_LESS);
        d->_depthFunction = GL_LESS;
        d->_bits &= ~RS_DEPTH_FUNC;
    }
}

void RenderState::StateBlock::bind() {
    // Passing the block's own bits spares the settings it is about to apply from being reset and
    // then set again.
    restoreGlobalState(_bits);
    bindNoRestore();
}

// A setting is sent only if it is marked here and differs from the default block. Changing such a
// setting directly in GL makes that comparison stale, and a needed call can be skipped.
void RenderState::StateBlock::bindNoRestore() {
    StateBlock* d = _defaultState;
    if (!d) return;
    const GL::Driver& gl = GL::driver();

    if ((_bits & RS_BLEND) && _blendEnabled != d->_blendEnabled) {
        if (_blendEnabled)
            gl.enable(GL_BLEND);
        else
            gl.disable(GL_BLEND);
        d->_blendEnabled = _blendEnabled;
    }
    if ((_bits & RS_BLEND_FUNC) && (_blendSrc != d->_blendSrc || _blendDst != d->_blendDst)) {
        // Goes through the cache, not the driver table, so that the pair remembered in s_cache
        // follows.
        GL::blendFunc(_blendSrc, _blendDst);
        d->_blendSrc = _blendSrc;
        d->_blendDst = _blendDst;
    }
    if ((_bits & RS_CULL_FACE) && _cullFaceEnabled != d->_cullFaceEnabled) {
        if (_cullFaceEnabled)
            gl.enable(GL_CULL_FACE);
        else
            gl.disable(GL_CULL_FACE);
        d->_cullFaceEnabled = _cullFaceEnabled;
    }
    if ((_bits & RS_CULL_FACE_SIDE) && _cullFaceSide != d->_cullFaceSide) {
        gl.cullFace(_cullFaceSide);
        d->_cullFaceSide = _cullFaceSide;
    }
    if ((_bits & RS_FRONT_FACE) && _frontFace != d->_frontFace) {
        gl.frontFace(_frontFace);
        d->_frontFace = _frontFace;
    }
    if ((_bits & RS_DEPTH_TEST) && _depthTestEnabled != d->_depthTestEnabled) {
        if (_depthTestEnabled)
            gl.enable(GL_DEPTH_TEST);
        else
            gl.disable(GL_DEPTH_TEST);
        d->_depthTestEnabled = _depthTestEnabled;
    }
    if ((_bits & RS_DEPTH_WRITE) && _depthWriteEnabled != d->_depthWriteEnabled) {
        gl.depthMask(_depthWriteEnabled ? GL_TRUE : GL_FALSE);
        d->_depthWriteEnabled = _depthWriteEnabled;
    }
    if ((_bits & RS_DEPTH_FUNC) && _depthFunction != d->_depthFunction) {
        gl.depthFunc(_depthFunction);
        d->_depthFunction = _depthFunction;
    }
    // Adds this block's marks to those already there, so the next restoreGlobalState knows what to
    // put back: marks 4 and a block with 8 give 0xC.
    d->_bits |= _bits;
}

// ---------------------------------------------------------------------------------------------
// Render states

RenderState::RenderState() = default;

RenderState::~RenderState() = default;

void RenderState::setStateBlock(StateBlock* block) {
    _state = block;
}

// A parent that would close a loop is ignored and the former one stays. Since parents are
// retained, a loop would also keep its states from ever being freed. Null detaches the state.
void RenderState::setParent(RenderState* parent) {
    // A state cannot be its own ancestor: that would make bind() walk forever.
    for (RenderState* p = parent; p; p = p->_parent) {
        if (p == this) return;
    }
    _parent = parent;
}

void RenderState::bind() {
    // Name 0 means no texture of its own, so whatever is bound on unit 0 stays there.
    if (_textureName != 0) GL::bindTexture2D(_textureName);

    uint64_t overrideBits = 0;
    for (RenderState* rs = this; rs; rs = rs->_parent) {
        if (rs->_state) overrideBits |= rs->_state->getBits();
    }
    // The marks of the whole chain are gathered first, so a setting that an ancestor applies is
    // not reset: a parent with 4 and this state with 8 pass 0xC.
    StateBlock::restoreGlobalState(overrideBits);

    // Topmost ancestor first, this state last.
    std::vector<RenderState*> chain;
    for (RenderState* rs = this; rs; rs = rs->_parent) chain.push_back(rs);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        // Where two blocks mark the same setting, the later one wins, so a state prevails over its
        // ancestors.
        if ((*it)->_state) (*it)->_state->bindNoRestore();
    }
}

} // namespace gx
