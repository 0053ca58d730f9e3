#include "game/ui/popups/ProfilePopupBind.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/EditBoxImpl.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SaveLoadWrapper.h"
#include "game/core/shell/ShellServices.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/services/online/NetDataMgr.h"
#include "game/services/online/QMStorageCloud.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/BuyButton.h"

#include <ctime>
#include <regex>
#include <utility>

namespace {

const gx::Color3B kYellow(255, 255, 0);
constexpr int kEmailFontSize = 18;
// The line that stands in for the panel while the restore question is open:
// at the panel's foot, where the question (opened over the window's middle)
// leaves it readable.
constexpr float kAnswerLineY = -200;

std::string text(const char* key) {
    return TextManager::getInstance()->getText(key);
}

} // namespace

std::shared_ptr<ProfilePopupBind> ProfilePopupBind::create() {
    return qm_node_allocator<ProfilePopupBind>::create();
}

namespace {

// Creation through initWithPrompt instead of init.
template <bool Prompt>
class PromptedBind : public ProfilePopupBind {
public:
    bool init() override { return initWithPrompt(Prompt); }
};

} // namespace

std::shared_ptr<ProfilePopupBind> ProfilePopupBind::createForScene() {
    auto popup = qm_node_allocator<PromptedBind<false>>::create();
    return std::static_pointer_cast<ProfilePopupBind>(popup);
}

std::shared_ptr<ProfilePopupBind> ProfilePopupBind::createWithBindPrompt() {
    auto popup = qm_node_allocator<PromptedBind<true>>::create();
    return std::static_pointer_cast<ProfilePopupBind>(popup);
}

bool ProfilePopupBind::init() {
    if (!initStandaloneFrame(21, 600, 520, "", true)) return false;
    _contentHolder = QMUtils::createSpriteAtPosition("empty_general_hud.png", gx::Vec2(0, 0));
    if (!_contentHolder) return false;
    _frame->addChild(_contentHolder.get());
    if (QMStorageCloud::getInstance()->isNotBound())
        showBindForm();
    else
        showAccountPanel();
    return true;
}

bool ProfilePopupBind::initWithPrompt(bool showPrompt) {
    _popupType = 21;
    _popupSize = gx::Size(600, 520);
    float offset = 0;
    popupScale(_uiScale, offset);
    _offset = gx::Vec2(0, offset);
    _hasCloseButton = true;
    if (!PopupController::init()) return false;
    _contentHolder = QMUtils::createSpriteAtPosition("empty_popup.png", gx::Vec2(0, 0));
    if (!_contentHolder) return false;
    _frame->addChild(_contentHolder.get());
    if (showPrompt)
        showBindPrompt();
    else if (QMStorageCloud::getInstance()->isNotBound())
        showBindForm();
    else
        showAccountPanel();
    return true;
}

std::weak_ptr<ProfilePopupBind> ProfilePopupBind::weakSelf() {
    return std::static_pointer_cast<ProfilePopupBind>(shared_from_this());
}

bool ProfilePopupBind::isValidEmail(const std::string& email) {
    static const std::regex pattern("([0-9A-Za-z\\-_\\.]+)@([0-9a-z]+\\.[a-z]{2,3}(\\.[a-z]{2})?)",
                                    std::regex::ECMAScript);
    return std::regex_match(email, pattern);
}

std::string ProfilePopupBind::displayTime(const std::string& stamp) {
    std::tm t{};
    if (stamp.size() != 14 || !strptime(stamp.c_str(), "%Y%m%d%H%M%S", &t)) return std::string();
    char out[64];
    std::strftime(out, sizeof out, "%Y年%m月%d日 %H时%M分", &t);
    return out;
}

void ProfilePopupBind::clearView(const char* titleKey) {
    _contentHolder->removeAllChildren();
    // Only the buttons of the view on screen answer.
    removeButtonsExcept();
    _emailBox = _passwordBox = _confirmBox = nullptr;
    _actionButton.reset();
    _downloadButton.reset();
    _statusLabel.reset();
    _uploadTimeLabel.reset();
    _progressLabel.reset();
    _syncingLines.clear();
    _answerLine.reset();
    _awaitingRestoreAnswer = false;
    _putAwayForQuestion.clear();
    if (titleKey) setTitleText(text(titleKey));
}

std::shared_ptr<TextContainer> ProfilePopupBind::addLine(const std::string& line, const gx::Vec2& position, float scale,
                                                         int align, bool yellow) {
    auto label = TextContainer::create(line, 3, true, align, 1, scale, 100);
    if (!label) return nullptr;
    label->setPosition(position);
    if (yellow) label->setTextColor(kYellow);
    _contentHolder->addChild(label.get());
    return label;
}

std::shared_ptr<BuyButton> ProfilePopupBind::addViewButton(const gx::Vec2& position, const std::string& caption,
                                                           int id) {
    auto button = BuyButton::create(162, 0);
    if (!button) return nullptr;
    button->setText("");
    button->ButtonGraphics::setText(caption);
    button->setPosition(position);
    _contentHolder->addChild(button.get());
    if (auto data = ButtonData::create()) {
        data->setupWithRect(gx::Rect(-76, -36, 152, 73), button, button, id);
        addButtonData(data);
    }
    return button;
}

gx::ui::EditBox* ProfilePopupBind::addInput(const gx::Vec2& position, const char* placeholder, bool password) {
    gx::ui::EditBox* box = gx::ui::EditBox::create(gx::Size(330, 55), "green_edit.png");
    if (!box) return nullptr;
    box->setPosition(position);
    box->setPlaceHolder(placeholder);
    if (password) {
        box->setFontColor(gx::Color4B(0, 255, 0, 255));
        box->setMaxLength(12);
        box->setInputFlag(gx::ui::EditBox::InputFlag::PASSWORD);
        box->setInputMode(gx::ui::EditBox::InputMode::SINGLE_LINE);
    } else {
        box->setInputMode(gx::ui::EditBox::InputMode::EMAIL_ADDRESS);
        // The field's own letters (two thirds of its height) hold some fifteen
        // characters and cut a longer address: at this size one of some
        // thirty shows whole.
        if (gx::ui::EditBoxImpl* impl = box->getImpl()) {
            impl->setFont("", kEmailFontSize);
            impl->setPlaceholderFont("", kEmailFontSize);
        }
    }
    box->setDelegate(this);
    _contentHolder->addChild(box);
    return box;
}

void ProfilePopupBind::showBindForm() {
    clearView("TEXT_RESET_SETTINGS_ACCOUNT_BIND");
    _view = View::BindForm;
    _emailBox = addInput(gx::Vec2(50, 100), "你的任意邮箱地址", false);
    _passwordBox = addInput(gx::Vec2(50, 30), "6-12个字符", true);
    _confirmBox = addInput(gx::Vec2(50, -40), "6-12个字符", true);
    const struct {
        const char* key;
        float y;
    } labels[] = {{"TEXT_SETTINGS_ACCOUNT_MAIL_ADDRESS", 100},
                  {"TEXT_SETTINGS_ACCOUNT_PASSWORD_INPUT", 30},
                  {"TEXT_SETTINGS_ACCOUNT_PASSWORD_CONFIRM", -40}};
    for (const auto& l : labels) addLine(text(l.key), gx::Vec2(-128, l.y), 0.5f, 2);
    if (auto help = TextContainer::createMultiline(text("TEXT_SETTINGS_ACCOUNT_BIND_ILLUSTRATION_2"), 0, true, 1, 1,
                                                   0.4f, 460)) {
        help->setPosition(gx::Vec2(0, -70));
        // Two lines of hint at -70 reach up into the confirmation field
        // (centred at -40, 55 high): the hint's top goes a little below the
        // field's lower edge instead, which leaves it well above the button.
        if (const gx::Label* label = help->getLabel()) {
            constexpr float kFieldsBottom = -40 - 55 / 2.0f;
            constexpr float kGap = 6;
            const float top = label->getBoundingBox().getMaxY();
            if (-70 + top > kFieldsBottom - kGap) help->setPositionY(kFieldsBottom - kGap - top);
        }
        help->setTextColor(gx::Color3B(255, 198, 0));
        _contentHolder->addChild(help.get());
    }
    _actionButton = addViewButton(gx::Vec2(0, -202), text("TEXT_RESET_SETTINGS_ACCOUNT_BIND"), 1);
}

void ProfilePopupBind::showAccountPanel() {
    clearView("TEXT_GAME_START_CHECK_FILE_TITLE");
    _view = View::AccountPanel;
    auto cloud = QMStorageCloud::getInstance();
    addLine(text("TEXT_GAME_START_CHECK_FILE_ACCOUNT"), gx::Vec2(-220, 100), 0.45f, 0);
    addLine(cloud->userCloudStatus == 2 ? cloud->accountEmail : std::string(), gx::Vec2(-220, 60), 0.5f, 0, true);
    addLine(text("TEXT_GAME_START_CHECK_FILE_TIME"), gx::Vec2(-220, 20), 0.4f, 0);
    const std::string uploaded =
        cloud->severUploadTs.empty() ? std::string("还没有上传过") : displayTime(cloud->severUploadTs);
    _uploadTimeLabel = addLine(uploaded, gx::Vec2(-220, -20), 0.5f, 0, true);
    const bool current = !cloud->severUploadTs.empty() && cloud->severUploadTs == cloud->lastUploadTs;
    _statusLabel = addLine(text(current ? "TEXT_GAME_START_CHECK_FILE_DESC_2" : "TEXT_GAME_START_CHECK_FILE_DESC"),
                           gx::Vec2(-220, -100), 0.4f, 0);
    _actionButton = addViewButton(gx::Vec2(-132, -192), "上传", 3);
    _downloadButton = addViewButton(gx::Vec2(132, -192), "下载", 4);
}

void ProfilePopupBind::showBindPrompt() {
    clearView("TEXT_RESET_SETTINGS_ACCOUNT_BIND");
    _view = View::BindPrompt;
    if (auto prompt = TextContainer::createMultiline(
            "为了防止出现游戏数据丢失的情况，请玩家前往绑定你的账号存档，首次绑定成功后还能额外获得60资源的奖励哦!", 0,
            true, 1, 1, 0.45f, 460)) {
        prompt->setPosition(gx::Vec2(0, 20));
        _contentHolder->addChild(prompt.get());
    }
    _actionButton = addViewButton(gx::Vec2(0, -202), "前去绑定", 7);
}

void ProfilePopupBind::showBindSuccess() {
    clearView("TEXT_SETTINGS_ACCOUNT_BIND_SUCCESS_TITLE");
    _view = View::BindSuccess;
    addLine(text("TEXT_SETTINGS_ACCOUNT_BIND_SUCCESS_DESC"), gx::Vec2(0, 100), 0.45f, 1);
    addLine(_emailText, gx::Vec2(0, 60), 0.5f, 1);
    for (const auto& [key, y] : {std::pair{"TEXT_SETTINGS_ACCOUNT_BIND_SUCCESS_UPLOAD_DESC_1", -40.0f},
                                 std::pair{"TEXT_SETTINGS_ACCOUNT_BIND_SUCCESS_UPLOAD_DESC_2", -80.0f}})
        if (auto line = addLine(text(key), gx::Vec2(0, y), 0.4f, 1, true)) _syncingLines.push_back(line);
    const bool existing = QMStorageCloud::getInstance()->boundToExisting;
    _progressLabel = addLine(text(existing ? "TEXT_SETTINGS_ACCOUNT_BIND_SUCCESS_DOWNLOAD_STATE_1"
                                           : "TEXT_SETTINGS_ACCOUNT_BIND_SUCCESS_UPLOAD_STSTE_2"),
                             gx::Vec2(0, -200), 0.4f, 1, true);
}

void ProfilePopupBind::showBindFailed() {
    // Nothing failed: the address belongs to an account that already exists
    // (the player's own, from another device), and the view offers to switch
    // to it and take its save.
    clearView("TEXT_SETTINGS_ACCOUNT_BIND_SWITCH_TITLE");
    _view = View::BindFailed;
    addLine(_emailText, gx::Vec2(0, 100), 0.5f, 1);
    addLine(text("TEXT_SETTINGS_ACCOUNT_BIND_FAIL_BOUND_DESC"), gx::Vec2(0, 60), 0.45f, 1);
    addLine(text("TEXT_SETTINGS_ACCOUNT_BIND_FAIL_UPDATE_1"), gx::Vec2(0, -40), 0.4f, 1, true);
    addLine(text("TEXT_SETTINGS_ACCOUNT_BIND_FAIL_UPDATE_2"), gx::Vec2(0, -80), 0.4f, 1, true);
    _actionButton = addViewButton(gx::Vec2(0, -202), "更新", 2);
}

void ProfilePopupBind::startRequest(const std::shared_ptr<BuyButton>& loaderButton) {
    disableTouches();
    if (loaderButton) loaderButton->showLoader();
}

void ProfilePopupBind::finishRequest() {
    if (_actionButton) _actionButton->hideLoader();
    if (_downloadButton) _downloadButton->hideLoader();
    enableTouches();
}

void ProfilePopupBind::buttonClicked(int buttonId) {
    auto weak = weakSelf();
    switch (buttonId) {
    case 1:
        validateAndBind();
        break;
    case 2:
        startRequest(_actionButton);
        // The switch is a request of its own: it may need the other digest
        // too, whatever the bind before it needed.
        _retriedBind = false;
        NetDataMgr::getInstance()->requestBindSwitch(
            _emailText, _passwordText,
            [weak](const ErrorNetMsg& r) {
                if (auto self = weak.lock()) self->onBindSwitchReply(r);
            },
            false);
        break;
    case 3: {
        const size_t zombies = GameData::getInstance()->getZombieCollection().size();
        if (zombies >= 18002) {
            showNativeDialog("友情提示", "您好，僵尸已经超过1万8千只，网络已经吃不消啦！无法上传,请榨掉一些再上传吧！",
                             "好的", "", [](int) {});
            break;
        }
        const char* message = zombies < 15002
                                  ? "您好，上传将会覆盖云端存档，您确认要上传吗"
                                  : "您好，僵尸已经超过1万5千只，网络快吃不消啦！强烈建议您榨掉一些再上传！";
        showNativeDialog("友情提示", message, "上传", "取消", [weak](int index) {
            auto self = weak.lock();
            if (self && index == 0) self->upload();
        });
        break;
    }
    case 4: {
        if (QMStorageCloud::getInstance()->lastUploadTs.empty()) {
            showTip("还没有上传过存档，请先进行上传");
            break;
        }
        startRequest(_downloadButton);
        NetDataMgr::getInstance()->requestProfileDownload([weak](const ErrorNetMsg& r) {
            if (auto self = weak.lock()) self->onDownloadReply(r);
        });
        break;
    }
    case 7:
        showBindForm();
        break;
    default:
        break;
    }
}

void ProfilePopupBind::upload() {
    auto weak = weakSelf();
    startRequest(_actionButton);
    NetDataMgr::getInstance()->requestProfileUpload([weak](const ErrorNetMsg& r) {
        if (auto self = weak.lock()) self->onUploadReply(r);
    });
}

void ProfilePopupBind::setFormTexts(const std::string& email, const std::string& password, const std::string& confirm) {
    _emailText = email;
    _passwordText = password;
    _confirmText = confirm;
    if (_emailBox) _emailBox->setText(email.c_str());
    if (_passwordBox) _passwordBox->setText(password.c_str());
    if (_confirmBox) _confirmBox->setText(confirm.c_str());
}

void ProfilePopupBind::takeFieldTexts() {
    // A field still being edited has not reported its text yet: what the
    // player sees in each field when tapping the button is what counts.
    const auto textOf = [](gx::ui::EditBox* box) { return std::string(box->getText() ? box->getText() : ""); };
    if (_emailBox) _emailText = textOf(_emailBox);
    if (_passwordBox) _passwordText = textOf(_passwordBox);
    if (_confirmBox) _confirmText = textOf(_confirmBox);
}

void ProfilePopupBind::validateAndBind() {
    takeFieldTexts();
    if (!isValidEmail(_emailText)) {
        showTip("请输入正确的邮箱格式");
        return;
    }
    if (_passwordText.size() < 6) {
        showTip("密码不能少于6位");
        return;
    }
    if (_confirmText != _passwordText) {
        showTip("两次输入的密码不一致");
        return;
    }
    startRequest(_actionButton);
    _retriedBind = false;
    auto weak = weakSelf();
    NetDataMgr::getInstance()->requestBind(
        _emailText, _passwordText,
        [weak](const ErrorNetMsg& r) {
            if (auto self = weak.lock()) self->onBindReply(r);
        },
        false);
}

void ProfilePopupBind::onBindReply(const ErrorNetMsg& result) {
    bindReply(result, false);
}

void ProfilePopupBind::onBindSwitchReply(const ErrorNetMsg& result) {
    bindReply(result, true);
}

void ProfilePopupBind::bindReply(const ErrorNetMsg& result, bool switching) {
    auto weak = weakSelf();
    if (result.type == 1 && result.code == 24 && !_retriedBind) {
        // The server checked the password digest the standard way: once more
        // with that digest. Input stays locked, the loader turns on.
        _retriedBind = true;
        auto again = [weak, switching](const ErrorNetMsg& r) {
            if (auto self = weak.lock()) self->bindReply(r, switching);
        };
        if (switching)
            NetDataMgr::getInstance()->requestBindSwitch(_emailText, _passwordText, again, true);
        else
            NetDataMgr::getInstance()->requestBind(_emailText, _passwordText, again, true);
        return;
    }
    finishRequest();
    if (result.type != 0) {
        showTip(result.message);
        return;
    }
    if (QMStorageCloud::getInstance()->userCloudStatus < 2) {
        showBindFailed();
        return;
    }
    showBindSuccess();
    if (switching) {
        NetDataMgr::getInstance()->requestProfileDownload([weak](const ErrorNetMsg& r) {
            if (auto self = weak.lock()) self->onDownloadReply(r);
        });
    } else {
        NetDataMgr::getInstance()->requestProfileUpload([weak](const ErrorNetMsg& r) {
            if (auto self = weak.lock()) self->onUploadReply(r);
        });
    }
}

void ProfilePopupBind::showTip(const std::string& message) {
    // From the screen's centre a tip would rise between two of the form's
    // fields and read as one of its lines: it rises in the strip between
    // the panel's top edge and the screen's instead, or in the one under the
    // panel when that is the wider.
    const gx::Size screen = getScreenSize();
    gx::Rect panel(0, screen.height / 2, screen.width, 0);
    if (_frame) {
        const gx::Vec2 low = _frame->convertToWorldSpace(gx::Vec2(_frameRect.getMinX(), _frameRect.getMinY()));
        const gx::Vec2 high = _frame->convertToWorldSpace(gx::Vec2(_frameRect.getMaxX(), _frameRect.getMaxY()));
        panel = gx::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
    }
    const float above = screen.height - panel.getMaxY();
    const float below = panel.getMinY();
    const float y = above >= below ? panel.getMaxY() + (above - kTipRise) / 2 : (below - kTipRise) / 2;
    displayTipsMsgAt(message, gx::Vec2(screen.width / 2, y));
}

void ProfilePopupBind::endSyncNotice() {
    for (const auto& line : _syncingLines) line->setVisible(false);
    _syncingLines.clear();
}

void ProfilePopupBind::onUploadReply(const ErrorNetMsg& result) {
    endSyncNotice();
    if (_actionButton) _actionButton->setVisible(false);
    if (_downloadButton) _downloadButton->setVisible(false);
    enableTouches();
    if (result.type != 0) {
        showTip(result.message);
        return;
    }
    if (_view == View::BindSuccess) {
        if (_progressLabel) _progressLabel->setText(text("TEXT_SETTINGS_ACCOUNT_BIND_SUCCESS_UPLOAD_STSTE_3"));
        return;
    }
    if (_statusLabel) _statusLabel->setText(text("TEXT_GAME_START_CHECK_FILE_UPLOAD_RESULT_1"));
    const std::string& last = QMStorageCloud::getInstance()->lastUploadTs;
    if (!last.empty() && _uploadTimeLabel) _uploadTimeLabel->setText(displayTime(last));
}

void ProfilePopupBind::onDownloadReply(const ErrorNetMsg& result) {
    endSyncNotice();
    if (_actionButton) _actionButton->setVisible(false);
    if (_downloadButton) _downloadButton->setVisible(false);
    enableTouches();
    if (result.type != 0) {
        showTip(result.message);
        return;
    }
    // The save downloaded now waits for the player's answer to the question
    // whether it replaces the one on this device: until then nothing is
    // restored, and the panel says so instead of "downloaded".
    if (!qm::SaveLoadWrapper::pendingProfile().empty()) {
        awaitRestoreAnswer();
        return;
    }
    if (_view == View::BindSuccess && _progressLabel)
        _progressLabel->setText(text("TEXT_SETTINGS_ACCOUNT_BIND_SUCCESS_DOWNLOAD_STATE_3"));
}

void ProfilePopupBind::awaitRestoreAnswer() {
    _awaitingRestoreAnswer = true;
    // The question opens over the middle of the window, where the panel's
    // lines stand: they are put away while it is open, and one line at the
    // panel's foot, clear of the question, says what is awaited.
    _putAwayForQuestion.clear();
    for (gx::Node* child : _contentHolder->getChildren()) {
        if (!child->isVisible()) continue;
        child->setVisible(false);
        _putAwayForQuestion.emplace_back(child);
    }
    _answerLine = addLine(text("TEXT_SETTINGS_ACCOUNT_DOWNLOAD_ASK"), gx::Vec2(0, kAnswerLineY), 0.4f, 1, true);
}

void ProfilePopupBind::update(float dt) {
    StandalonePopup::update(dt);
    if (!_awaitingRestoreAnswer || !qm::SaveLoadWrapper::pendingProfile().empty()) return;
    // Answered. Taken over, the restored game starts again from the menu and
    // this popup goes with it; kept, the panel comes back and says so.
    _awaitingRestoreAnswer = false;
    for (const auto& child : _putAwayForQuestion) child->setVisible(true);
    _putAwayForQuestion.clear();
    if (_answerLine) _answerLine->setText(text("TEXT_SETTINGS_ACCOUNT_DOWNLOAD_KEPT"));
    endSyncNotice();
    if (_progressLabel) _progressLabel->setVisible(false);
}

void ProfilePopupBind::editBoxEditingDidBegin(gx::ui::EditBox* box) {
    gx::logAt(gx::LogLevel::Debug, "editBox %p DidBegin !", static_cast<void*>(box));
}

void ProfilePopupBind::editBoxEditingDidEnd(gx::ui::EditBox* box) {
    gx::logAt(gx::LogLevel::Debug, "editBox %p DidEnd !", static_cast<void*>(box));
    editBoxReturn(box);
}

void ProfilePopupBind::editBoxTextChanged(gx::ui::EditBox* box, const std::string&) {
    // The text itself may be a password: only the box is logged.
    gx::logAt(gx::LogLevel::Debug, "editBox %p TextChanged", static_cast<void*>(box));
}

void ProfilePopupBind::editBoxReturn(gx::ui::EditBox* box) {
    if (!box) return;
    const std::string value = box->getText() ? box->getText() : "";
    if (box == _emailBox)
        _emailText = value;
    else if (box == _passwordBox)
        _passwordText = value;
    else if (box == _confirmBox)
        _confirmText = value;
}

void ProfilePopupBind::animateIn() {
    // Every other panel open beside this one in the scene lies under it.
    if (gx::Node* parent = getParent())
        for (gx::Node* child : parent->getChildren()) {
            auto* panel = dynamic_cast<PopupController*>(child);
            if (!panel || panel == this || !panel->isVisible()) continue;
            // A panel still growing finishes its opening out of sight (its
            // own steps at the end of it place what it points at); one open
            // shrinks away.
            if (panel->hasAnimatedIn())
                panel->minimizePopup();
            else
                panel->setVisible(false);
            _coveredPanels.push_back(panel->shared_from_this());
        }
    StandalonePopup::animateIn();
}

void ProfilePopupBind::animatedOut() {
    const auto covered = std::move(_coveredPanels);
    _coveredPanels.clear();
    for (const auto& weak : covered)
        if (const auto panel = weak.lock(); panel && panel->getParent()) panel->maximizePopup();
    StandalonePopup::animatedOut();
}
