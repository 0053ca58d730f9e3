// The director's statistics display: three character-map labels (frame rate,
// draw calls, vertices) drawn over the scene. The labels and their font image
// come from the text layer through DirectorTextHooks.

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/math/Mat4.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/DirectorTextHooks.h"
#include "engine/scene/Node.h"

namespace gx {

// createStatsLabel() adds the font texture under this key and removes it under the same key on a
// rebuild, so both must keep using this constant.
const char* const Director::STATS_TEXTURE_KEY = "/gx_fps_images";

// Builds the three labels, or rebuilds them after showStats() finds _isStatusLabelUpdated set. The
// text buffers are filled even when no label can be made, so the text getters have something to
// return without the text layer.
void Director::createStatsLabel() {
    DirectorTextHooks& hooks = DirectorTextHooks::get();
    // Rebuilding keeps the current texts; the first build starts from zeros.
    if (_fpsText[0] == '\0') std::snprintf(_fpsText, sizeof(_fpsText), "%s", "00.0");
    if (_drawCallsText[0] == '\0') std::snprintf(_drawCallsText, sizeof(_drawCallsText), "%s", "000");
    if (_verticesText[0] == '\0') std::snprintf(_verticesText, sizeof(_verticesText), "%s", "00000");
    // The texts are read back while the old labels still exist, because the next step releases
    // them. This needs all three labels; otherwise the buffers keep what they hold.
    if (_FPSLabel && _drawnBatchesLabel && _drawnVerticesLabel && hooks.getStatsLabelText) {
        std::snprintf(_fpsText, sizeof(_fpsText), "%s", hooks.getStatsLabelText(_FPSLabel).c_str());
        std::snprintf(_drawCallsText, sizeof(_drawCallsText), "%s",
                      hooks.getStatsLabelText(_drawnBatchesLabel).c_str());
        std::snprintf(_verticesText, sizeof(_verticesText), "%s", hooks.getStatsLabelText(_drawnVerticesLabel).c_str());
    }
    // The labels go first and the cache entry after them, so the key is free again when the new
    // image is added below.
    if (_FPSLabel || _drawnBatchesLabel || _drawnVerticesLabel) {
        _FPSLabel.reset();
        _drawnBatchesLabel.reset();
        _drawnVerticesLabel.reset();
        if (_textureCache) _textureCache->removeTextureForKey(STATS_TEXTURE_KEY);
        FileUtils::getInstance()->purgeCachedEntries();
    }
    if (!hooks.makeStatsImage || !hooks.createStatsLabel || !_textureCache) return;

    // The default pixel format is shared by all textures. It is changed only around the making of
    // this one and put back below, so a return added in between would leave RGBA4444 in force for
    // later textures.
    const Texture2D::PixelFormat oldFormat = Texture2D::getDefaultAlphaPixelFormat();
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA4444);
    Image* image = hooks.makeStatsImage();
    Texture2D* texture = image ? _textureCache->addImage(image, STATS_TEXTURE_KEY) : nullptr;
    if (image) image->release();
    if (texture) {
        // Cancels the content scale factor: at a factor of 2 the labels get scale 0.5, and a 12 x
        // 32 cell covers 6 x 16 units.
        const float scale = 1.0f / _contentScaleFactor;
        RefPtr<Node>* labels[3] = {&_FPSLabel, &_drawnBatchesLabel, &_drawnVerticesLabel};
        const char* texts[3] = {_fpsText, _drawCallsText, _verticesText};
        for (int i = 0; i < 3; ++i) {
            Node* label = hooks.createStatsLabel(texts[i], texture);
            if (!label) continue;
            label->setScale(scale);
            *labels[i] = label;
        }
    } else {
        logAt(LogLevel::Warning, "Director: the statistics font image could not be made");
    }
    Texture2D::setDefaultAlphaPixelFormat(oldFormat);

    // The row height is cut to a whole number: a factor of 1 gives 22, a factor of 4 gives 5.5 and
    // so 5. With the origin at y = 0 and a factor of 1, the rows sit at 0, 22 and 44, with the
    // frame rate lowest.
    const float spacing = static_cast<float>(static_cast<int>(22.0f / _contentScaleFactor));
    const Vec2 origin = getVisibleOrigin();
    if (_drawnVerticesLabel) _drawnVerticesLabel->setPosition(Vec2(origin.x, origin.y + spacing * 2));
    if (_drawnBatchesLabel) _drawnBatchesLabel->setPosition(Vec2(origin.x, origin.y + spacing));
    if (_FPSLabel) _FPSLabel->setPosition(origin);
}

void Director::showStats() {
    if (_isStatusLabelUpdated) {
        createStatsLabel();
        _isStatusLabelUpdated = false;
    }

    // Time adds up even while the display is off; only the text refresh below sets it back to
    // zero.
    _accumDt += _deltaTime;
    if (!_displayStats) return;

    // Each frame moves the smoothed time a tenth of the way to the new one. From 0.016, a frame of
    // 0.026 s gives 0.0026 + 0.0144 = 0.017, so the rate shown is about 58.8.
    _prevDeltaTime = _deltaTime * 0.1f + _prevDeltaTime * 0.9f;
    _frameRate = 1.0f / _prevDeltaTime;

    DirectorTextHooks& hooks = DirectorTextHooks::get();
    auto setText = [&hooks](Node* label, const char* text) {
        if (label && hooks.setStatsLabelText) hooks.setStatsLabelText(label, text);
    };
    // Limits how often the frame rate text changes: with frames of 0.016 s it is renewed on the
    // seventh, at 0.112 s.
    if (_accumDt > 0.1f) {
        std::snprintf(_fpsText, sizeof(_fpsText), "%.1f / %.3f", _frameRate, _secondsPerFrame);
        setText(_FPSLabel, _fpsText);
        _accumDt = 0.0f;
    }

    const auto calls = static_cast<uint64_t>(_renderer->getDrawnBatches());
    const auto verts = static_cast<uint64_t>(_renderer->getDrawnVertices());
    // The text is formatted again only when the count differs from the last one shown. That one
    // starts at 0, so the initial "000" stays until something has been drawn.
    if (calls != _prevDrawCalls) {
        std::snprintf(_drawCallsText, sizeof(_drawCallsText), "GL calls:%6lu", static_cast<unsigned long>(calls));
        setText(_drawnBatchesLabel, _drawCallsText);
        _prevDrawCalls = calls;
    }
    if (verts != _prevDrawnVertices) {
        std::snprintf(_verticesText, sizeof(_verticesText), "GL verts:%6lu", static_cast<unsigned long>(verts));
        setText(_drawnVerticesLabel, _verticesText);
        _prevDrawnVertices = verts;
    }

    // The labels are drawn all together or not at all; the text buffers above are up to date
    // either way.
    if (!_FPSLabel || !_drawnBatchesLabel || !_drawnVerticesLabel) return;
    _drawnVerticesLabel->visit(_renderer, Mat4::IDENTITY, 0);
    _drawnBatchesLabel->visit(_renderer, Mat4::IDENTITY, 0);
    _FPSLabel->visit(_renderer, Mat4::IDENTITY, 0);
}

} // namespace gx
