#pragma once

#include <functional>
#include <string>

#include "engine/ui/Widget.h"

namespace gx {
namespace ui {

/**
 * A video player widget. This platform has no video back end: the widget keeps its interface,
 * every command acts as it does when no player exists (nothing happens, isFullScreenEnabled is
 * false), the first source given is answered with one log line saying that video playback is not
 * available, and no play event is ever reported.
 */
class VideoPlayer : public Widget {
public:
    enum class EventType { PLAYING = 0, PAUSED = 1, STOPPED = 2, COMPLETED = 3 };
    enum class Source { FILENAME = 0, URL = 1 };
    using VideoPlayerCallback = std::function<void(Ref*, EventType)>;

    [[nodiscard]] static VideoPlayer* create();
    ~VideoPlayer() override;

    void setFileName(const std::string& fileName);
    const std::string& getFileName() const { return _videoURL; }
    void setURL(const std::string& url);
    const std::string& getURL() const { return _videoURL; }
    Source getSource() const { return _videoSource; }

    void play();
    void pause();
    void resume();
    void stop();
    void seekTo(float seconds);
    bool isPlaying() const { return false; }
    /** Whether a platform player stands behind the widget (never on this platform). */
    static bool isAvailable() { return false; }

    void setKeepAspectRatioEnabled(bool enabled) { _keepAspectRatioEnabled = enabled; }
    bool isKeepAspectRatioEnabled() const { return _keepAspectRatioEnabled; }
    void setFullScreenEnabled(bool enabled);
    bool isFullScreenEnabled() const { return false; }

    void addEventListener(const VideoPlayerCallback& callback) { _eventCallback = callback; }
    /** What a platform player reports; kept for a back end, never called on this platform. */
    virtual void onPlayEvent(int event);

    std::string getDescription() const override { return "VideoPlayer"; }
    void setVisible(bool visible) override;

    /** How many times this process said that video is unavailable (at most once). */
    static int unavailableNotices();

protected:
    VideoPlayer();

    [[nodiscard]] Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void noteUnavailable();

    std::string _videoURL;
    Source _videoSource = Source::FILENAME;
    bool _keepAspectRatioEnabled = false;
    VideoPlayerCallback _eventCallback;
};

} // namespace ui
} // namespace gx
