/*
 * Checks a requested share type and picture index against the picture table, logs the post and
 * reports it as not sent. The post and its answer are separate paths: the wrapper stores a
 * callback, and onResp calls it when an answer arrives. The table is empty until initSDK has run,
 * and getInstance does not run it.
 */
#include "platform/bridges/SharingBridge.h"

#include "engine/base/Log.h"

namespace {

// Hands out a reference, so the wrapper's setter and onResp work on the same stored function.
std::function<void(bool)>& shareCallback() {
    static std::function<void(bool)> callback;
    return callback;
}

} // namespace

WeChatDelegate* WeChatDelegate::getInstance() {
    static WeChatDelegate* instance = new WeChatDelegate();
    return instance;
}

void WeChatDelegate::initSDK() {
    gx::logAt(gx::LogLevel::Debug, "sharing: no sharing service on this platform; posts are logged only");
    // The outer position is the share type and the inner one the index: type 1 with index 2 is
    // share_sales_2500. The order must match ShareType.
    _sharedImages = {
        {"share_level_10", "share_level_20", "share_level_30", "share_level_40", "share_level_50", "share_level_60"},
        {"share_sales_500", "share_sales_1000", "share_sales_2500", "share_sales_5000", "share_sales_10000"},
        {"share_zcount_50", "share_zcount_200", "share_zcount_500", "share_zcount_1000"},
        {"share_zlevel_5", "share_zlevel_10"},
        {"share_zclass_3", "share_zclass_4"},
        {"share_festival"},
    };
}

bool WeChatDelegate::shareImage(const std::string& title, const std::string& description,
                                const std::string& pictureName) {
    gx::logAt(gx::LogLevel::Debug,
              "sharing: would post \"%s.jpg\" with title \"%s\" and description \"%s\" to the timeline",
              pictureName.c_str(), title.c_str(), description.c_str());
    return false;
}

bool WeChatDelegate::handleOpenURL(const std::string& url) {
    gx::logAt(gx::LogLevel::Debug, "sharing: open URL not handled: %s", url.c_str());
    return false;
}

void WeChatDelegate::onResp(int errorCode, const std::string& errorText) {
    gx::logAt(gx::LogLevel::Debug, "--%s %s--", __func__, errorText.c_str());
    // Calling an empty std::function throws, hence the test. The callback stays set after an
    // answer, so a second answer reaches it too.
    if (shareCallback())
        shareCallback()(errorCode == 0);
    else
        gx::logAt(gx::LogLevel::Warning, "sharing: an answer arrived with no one waiting for it");
}

namespace qm {

void WeChatWrapper::shareImage(const std::string& title, const std::string& description, int shareType, int index) {
    const auto& images = WeChatDelegate::getInstance()->getSharedImages();
    // The type is checked before it is used to look up the inner list. Type 5 has one picture, so
    // index 0 passes and index 1 is refused.
    if (shareType < 0 || shareType >= static_cast<int>(images.size()) || index < 0 ||
        index >= static_cast<int>(images[shareType].size())) {
        gx::logAt(gx::LogLevel::Debug, "--Invalid Sharing %s [%d %d]--", __func__, shareType, index);
        return;
    }
    if (WeChatDelegate::getInstance()->shareImage(title, description, images[shareType][index]))
        gx::logAt(gx::LogLevel::Debug, "--Successed %s--", __func__);
    else
        gx::logAt(gx::LogLevel::Debug, "--Failed %s--", __func__);
}

void WeChatWrapper::setShareCallback(std::function<void(bool)> callback) {
    shareCallback() = std::move(callback);
}

} // namespace qm
