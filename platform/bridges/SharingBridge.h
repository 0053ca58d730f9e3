#pragma once

// Posting a milestone picture to the social-sharing service. This platform
// has no sharing service: a post is logged with what would be sent and
// reported as not sent.

#include <functional>
#include <string>
#include <vector>

class WeChatDelegate {
public:
    static WeChatDelegate* getInstance();

    // Sets the pictures of each share type.
    void initSDK();
    // Whether the service took the post (never, here).
    bool shareImage(const std::string& title, const std::string& description, const std::string& pictureName);
    // Whether the service handled the URL the program was opened with (never, here).
    bool handleOpenURL(const std::string& url);
    // not called in play: an iOS-only callback of the sharing library; no Linux counterpart
    void onReq() {}
    // The service's answer to a post: the share callback learns whether it
    // succeeded (error code 0).
    void onResp(int errorCode, const std::string& errorText);

    // Picture names (without ".jpg") by share type 0 to 5.
    const std::vector<std::vector<std::string>>& getSharedImages() const { return _sharedImages; }

private:
    std::vector<std::vector<std::string>> _sharedImages;
};

namespace qm {

class WeChatWrapper {
public:
    // Player level, sales, zombie count, zombie level, zombie class, festival.
    enum ShareType { LEVEL = 0, SALES, ZOMBIE_COUNT, ZOMBIE_LEVEL, ZOMBIE_CLASS, FESTIVAL };

    static void shareImage(const std::string& title, const std::string& description, int shareType, int index);
    // The answer to the next post; each popup that shares sets its own before
    // posting. No sharing service answers on this platform, so only tests
    // reach the callback (through onResp): test-only here.
    static void setShareCallback(std::function<void(bool)> callback);
};

} // namespace qm
