#pragma once

// The account popup: binds the local game to an e-mail address and a
// password on the game server, switches to an account that already exists
// for that address, and uploads or downloads the cloud save. Five views:
// bind form, account panel, bind prompt, bind success and bind failed.

#include "engine/base/RefPtr.h"
#include "engine/ui/EditBox.h"
#include "game/ui/popups/StandalonePopup.h"

#include <memory>
#include <string>
#include <vector>

struct ErrorNetMsg;

class ProfilePopupBind : public StandalonePopup, public gx::ui::EditBoxDelegate {
public:
    enum class View { None, BindForm, AccountPanel, BindPrompt, BindSuccess, BindFailed };

    // From the main menu: the standalone frame.
    static std::shared_ptr<ProfilePopupBind> create();
    // From the world map, kiosk and homeland: the standard popup frame, with
    // or without the bind prompt first.
    static std::shared_ptr<ProfilePopupBind> createForScene();
    static std::shared_ptr<ProfilePopupBind> createWithBindPrompt();

    bool init() override;
    bool initWithPrompt(bool showPrompt);
    void update(float dt) override;
    void buttonClicked(int buttonId) override;
    // Opening over another panel shrinks that one away while this one is
    // shown, and closing brings it back: the account panel's frame stands
    // alone on its backdrop, not over a second frame's edges.
    void animateIn() override;
    void animatedOut() override;

    void editBoxEditingDidBegin(gx::ui::EditBox* box) override;
    void editBoxEditingDidEnd(gx::ui::EditBox* box) override;
    void editBoxTextChanged(gx::ui::EditBox* box, const std::string& text) override;
    void editBoxReturn(gx::ui::EditBox* box) override;

    // The whole address must match the game's e-mail pattern.
    static bool isValidEmail(const std::string& email);

    // Reply handlers (the server client calls them; tests may too).
    void onBindReply(const ErrorNetMsg& result);
    void onBindSwitchReply(const ErrorNetMsg& result);
    void onUploadReply(const ErrorNetMsg& result);
    void onDownloadReply(const ErrorNetMsg& result);

    // Read access for tests.
    View getView() const { return _view; }
    bool hasRetriedBind() const { return _retriedBind; }
    // test-only: tests fill the form's fields as a player would type
    void setFormTexts(const std::string& email, const std::string& password, const std::string& confirm);
    const std::shared_ptr<TextContainer>& getStatusLabel() const { return _statusLabel; }
    const std::shared_ptr<TextContainer>& getUploadTimeLabel() const { return _uploadTimeLabel; }
    const std::shared_ptr<TextContainer>& getProgressLabel() const { return _progressLabel; }
    // The line shown while the overwrite question is open, and after it.
    const std::shared_ptr<TextContainer>& getAnswerLine() const { return _answerLine; }
    const std::shared_ptr<BuyButton>& getActionButton() const { return _actionButton; }
    const std::shared_ptr<BuyButton>& getDownloadButton() const { return _downloadButton; }

    // "%Y%m%d%H%M%S" to "%Y年%m月%d日 %H时%M分"; "" for a text that does not read.
    static std::string displayTime(const std::string& stamp);

private:
    void clearView(const char* titleKey);
    std::shared_ptr<TextContainer> addLine(const std::string& text, const gx::Vec2& position, float scale, int align,
                                           bool yellow = false);
    std::shared_ptr<BuyButton> addViewButton(const gx::Vec2& position, const std::string& caption, int id);
    gx::ui::EditBox* addInput(const gx::Vec2& position, const char* placeholder, bool password);
    void showBindForm();
    void showAccountPanel();
    void showBindPrompt();
    void showBindSuccess();
    void showBindFailed();
    void validateAndBind();
    // The three fields' texts as they stand now, edited or not.
    void takeFieldTexts();
    void startRequest(const std::shared_ptr<BuyButton>& loaderButton);
    void finishRequest();
    void upload();
    void bindReply(const ErrorNetMsg& result, bool switching);
    // The transfer after a bind ended (either way): its "syncing" lines go.
    void endSyncNotice();
    // A downloaded save waits for the player's answer to the overwrite
    // question: the panel's lines step aside until it is answered.
    void awaitRestoreAnswer();
    // A passing tip (a refusal, a failed request), shown clear of the form.
    void showTip(const std::string& message);
    std::weak_ptr<ProfilePopupBind> weakSelf();

    View _view = View::None;
    std::string _emailText;
    std::string _passwordText;
    std::string _confirmText;
    gx::ui::EditBox* _emailBox = nullptr;
    gx::ui::EditBox* _passwordBox = nullptr;
    gx::ui::EditBox* _confirmBox = nullptr;
    std::shared_ptr<BuyButton> _actionButton;
    std::shared_ptr<BuyButton> _downloadButton;
    std::shared_ptr<gx::Sprite> _contentHolder;
    std::shared_ptr<TextContainer> _statusLabel;
    std::shared_ptr<TextContainer> _uploadTimeLabel;
    std::shared_ptr<TextContainer> _progressLabel;
    // "Keep the game open, the save is syncing": true only while the
    // transfer after a bind runs, so it goes once the transfer ends.
    std::vector<std::shared_ptr<TextContainer>> _syncingLines;
    bool _retriedBind = false;
    // The panels this one covered when it opened, shrunk until it closes.
    std::vector<std::weak_ptr<PopupController>> _coveredPanels;
    // While the overwrite question is open: the lines put away and the one
    // that says what is awaited (then what became of the local save).
    bool _awaitingRestoreAnswer = false;
    std::vector<gx::RefPtr<gx::Node>> _putAwayForQuestion;
    std::shared_ptr<TextContainer> _answerLine;
};
