/*
 * Provides a video widget for a platform without playback: it stores its source and settings, but
 * the playback commands do nothing. Setting a source logs a single warning through
 * noteUnavailable, whose counter is shared by every instance. Events passed to onPlayEvent still
 * reach the callback.
 */
#include "engine/ui/VideoPlayer.h"

#include <new>

#include "engine/base/Log.h"

namespace gx {
namespace ui {

namespace {
// Shared by all players, and never goes above 1 because noteUnavailable stops after the first
// notice.
int s_notices = 0;
}

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

VideoPlayer* VideoPlayer::create() {
    VideoPlayer* player = new (std::nothrow) VideoPlayer();
    return autoreleasedOrNull(player, player && player->init());
}

int VideoPlayer::unavailableNotices() {
    return s_notices;
}

void VideoPlayer::noteUnavailable() {
    if (s_notices > 0) return;
    ++s_notices;
    logAt(LogLevel::Warning, "VideoPlayer: video playback is not available on this platform");
}

void VideoPlayer::setFileName(const std::string& fileName) {
    _videoURL = fileName;
    _videoSource = Source::FILENAME;
    noteUnavailable();
}

void VideoPlayer::setURL(const std::string& url) {
    _videoURL = url;
    _videoSource = Source::URL;
    noteUnavailable();
}

// Without a player every command does nothing (and so reports nothing).
void VideoPlayer::play() {}
void VideoPlayer::pause() {}
void VideoPlayer::resume() {}
void VideoPlayer::stop() {}
void VideoPlayer::seekTo(float /*seconds*/) {}
void VideoPlayer::setFullScreenEnabled(bool /*enabled*/) {}

void VideoPlayer::setVisible(bool visible) {
    Widget::setVisible(visible);
}

void VideoPlayer::onPlayEvent(int event) {
    // Keeps numbers outside 0 to 3 from being cast to an EventType and handed to the callback.
    if (event < 0 || event > 3) return;
    // Keeps the player alive if the callback releases it.
    retain();
    if (_eventCallback) _eventCallback(this, static_cast<EventType>(event));
    release();
}

Widget* VideoPlayer::createCloneInstance() {
    return VideoPlayer::create();
}

void VideoPlayer::copySpecialProperties(Widget* widget) {
    auto* player = dynamic_cast<VideoPlayer*>(widget);
    if (!player) return;
    // Copied straight into the field, so cloning does not trigger the warning.
    _videoURL = player->_videoURL;
    _videoSource = player->_videoSource;
    _keepAspectRatioEnabled = player->_keepAspectRatioEnabled;
    _eventCallback = player->_eventCallback;
}

} // namespace ui
} // namespace gx
