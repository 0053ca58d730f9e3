#pragma once

// The program as a player runs it. The fixture starts the game through the
// program's own start-up (connectProgram, then the platform controller's
// launch and the game's launch, as main does) on a headless view of the
// program's default size, with a data folder of the test's own whose
// "online.json" points at the game server started in the test process. A
// test then drives the game only as a player and the outside world do:
// touches through the GL view's touch entry, frames, the data folder before
// the launch, and the server. It sets no seam of the game itself: whatever
// the game needs, the start-up must have connected.
//
// Frames run on the fixture's manual clock (each frame moves it by the given
// time), and the device's wall clock moves with them (it starts at the real
// time of SetUp), so the game's own timers (play time, daily checks) see the
// time the frames stand for. The server answers on its own thread, so the
// waiting helper lets real time pass between frames while an answer is due.
//
// The leak count is the shared one of a fresh director (DirectorTest's
// FreshDirector mode): at the end the program ends as it does at exit (its
// director purged with the view), the singletons the run made are let go, and
// the test fails when engine objects it made are still alive.

#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"
#include "support/DirectorTest.h"
#include "support/game/LocalGameServer.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gx {
class GLViewImpl;
class Node;
class Scene;
namespace ui {
class EditBox;
}
} // namespace gx
class AlertPopup;
class AppController;
class ButtonData;
class AppDelegate;
class GameScene;
class MainMenu;
class TutorialLayer;

namespace gx::test {

class ProgramTest : public DirectorTest {
protected:
    ProgramTest();
    ~ProgramTest() override;

    // Starts the server and makes the data folder; the game is not started
    // yet, so a test may put saved data or settings there first.
    void SetUp() override;
    void TearDown() override;

    // The game's start-up as main runs it, then one frame (the launch's
    // first-frame steps). False when any step failed.
    [[nodiscard]] bool launch();
    // The window size the next launch opens with, in pixels, as --size gives
    // it (0 x 0: the program's default).
    void setLaunchSize(int width, int height) {
        _launchWidth = width;
        _launchHeight = height;
    }
    // The level the next launch opens straight into, as --level gives it
    // (0: the program's usual start).
    void setLaunchLevel(int level) { _launchLevel = level; }

    // Ends the running program as it ends at exit and starts it again on the
    // same data folder, server and clocks (a new process as far as the game
    // can tell); false when the new launch failed.
    [[nodiscard]] bool restartProgram();

    // The lessons 0 to `last` marked as seen and saved, as a returning player
    // has them; whether the save took.
    bool markLessonsDone(int last);

    // Runs n frames of `seconds` each on the manual clock.
    void runFrames(int n, double seconds = 1.0 / 60);
    // One frame in `frames` drawn from now on (a test that reads no picture
    // needs none drawn), and a picture asked for when it is read.
    void setDrawEvery(int frames) { _drawEvery = frames > 0 ? frames : 1; }
    // Runs game time `seconds` in frames of 1/60 s.
    void runSeconds(double seconds);
    // A level's opening talk, if any, tapped through as a player does,
    // until the level's controls show; whether they did.
    bool tapThroughToControls(GameScene* level);
    // The game's scripted player plays `level` (the running gameplay scene)
    // until `done` holds, the scene changes or `gameSeconds` of game time
    // pass, then lifts its fingers; whether `done` held.
    bool scriptedPlayerPlays(GameScene* level, const std::function<bool()>& done, double gameSeconds = 120);
    // Runs frames (1/60 s of game time each, as fast as they run, with a
    // little real time between them while a request waits for the server's
    // answer) until `done` holds or `seconds` of real time have passed;
    // whether it holds.
    bool runUntil(const std::function<bool()>& done, double seconds = 15);
    // Runs frames of 1/60 s until `done` holds or `gameSeconds` of game time
    // have passed, however long the frames take on a busy machine; whether
    // it holds. For waits on the game's own timers, shows and conversations
    // (a server reply needs real time: runUntil).
    bool runGameUntil(const std::function<bool()>& done, double gameSeconds);

    // A finger down and up at a point of the screen in design points (the
    // scene's coordinates, y up), through the GL view's touch entry, with a
    // frame between and after. A person touches only what they see: a point
    // outside the visible design area fails the test and nothing is touched.
    void tap(const gx::Vec2& point);
    // A finger down at `from`, moved in `steps` frames to `to`, and lifted;
    // both ends must lie on the screen (as for tap).
    void drag(const gx::Vec2& from, const gx::Vec2& to, int steps = 10);
    // The touch entry, one finger (id 1). Like the platform's poll just
    // before each frame, a touch reaches the game at the start of the next
    // frame, once the clocks show that frame's time. A point off the screen
    // fails the test and is not delivered.
    void touchDown(const gx::Vec2& point);
    void touchMove(const gx::Vec2& point);
    void touchUp(const gx::Vec2& point);

    // A tap on what a person sees: the centre of the node's content, or the
    // middle of a button's touch rectangle. Refused (the test fails with the
    // point and the reason, nothing is touched) when a person could not touch
    // it there (see whyUntouchable); whether the tap was made.
    bool tapNode(const gx::Node* node);
    bool tapButton(const ButtonData* button);
    // A main-menu button (by its id), as tapButton.
    bool tapMenuButton(int buttonId);
    // A tap at a given screen point on a node, with the same checks.
    bool tapNodeAt(const gx::Node* node, const gx::Vec2& point);
    // A drag that starts on the node (its centre) and ends at `to`.
    bool dragNode(const gx::Node* node, const gx::Vec2& to, int steps = 10);

    // Why a person could not touch `node` at the screen point, or "" when
    // they could: the point is off the screen; the node or one of its
    // ancestors is hidden or fully faded out, or the node is not in the
    // running scene; the point lies outside the box an ancestor clips its
    // children to; or a node that takes touches now is drawn above the node
    // there (a popup over it).
    std::string whyUntouchable(const gx::Node* node, const gx::Vec2& point) const;
    // Why a finger cannot be put at the point (outside the visible design
    // area), or "".
    std::string whyOffScreen(const gx::Vec2& point) const;
    // Whether the node and all its ancestors are shown, in the running scene.
    bool isShown(const gx::Node* node) const;
    // Why a person does not see the node now, or "" when they do: it is
    // hidden, off the screen, or drawn under something opaque, so that the
    // screen within its box is the same with the node and without it (the
    // frame is drawn twice to find out, and once more as it was).
    std::string whyNotSeen(gx::Node* node);
    // The box of the frame's pixels (y down, the origin its top-left
    // corner) that change when the node is not drawn: where its letters or
    // lines show, however large its box; empty when nothing changes.
    gx::Rect inkBox(gx::Node* node);
    // What is drawn over `box` (design points) after the node: the shown
    // pictures, texts and colour layers that are not the node's own
    // ancestors or descendants, whose boxes overlap it; "" when nothing is.
    std::string whatIsDrawnOver(const gx::Node* node, const gx::Rect& box) const;
    // Whether `front`'s own picture is drawn after `back` and all it holds
    // (both shown in the running scene).
    bool isDrawnOver(const gx::Node* front, const gx::Node* back) const;

    // A key pressed and released (an SDL key code such as SDLK_RIGHT), as
    // the platform's event poll hands it to the view, at the start of the
    // next frame as touches are.
    void keyDown(int sdlKey);
    void keyUp(int sdlKey);
    // Text typed on the keyboard, as the platform's event poll hands it to
    // the view (text input, which goes to the field being edited), at the
    // start of the next frame as touches are.
    void typeText(const std::string& text);

    // The window minimised and restored, as the platform's event poll hands
    // them to the program (the life-cycle relay runs its steps), then a frame.
    void minimise();
    void restore();
    // The window resized to width x height pixels, as the poll hands the
    // event to the program, then a frame.
    void resizeWindow(int width, int height);

    // Taps each bubble of the running conversation as it asks for a tap (at
    // most `maxTaps`); whether the conversation ended. False too when a
    // bubble did not ask for its tap within 10 s of real time.
    bool tapThroughConversation(TutorialLayer* layer, int maxTaps = 40);

    // The game's question or notice drawn on top (its alert popup), still
    // waiting for its answer, or null.
    AlertPopup* shownAlert() const;
    // A tap on the shown alert's button that reads `caption` (as tapNode);
    // false, with a failure, when no shown alert has such a button.
    bool answerAlert(const std::string& caption);

    // The centre of a node's content on the screen, in design points.
    static gx::Vec2 screenPointOf(const gx::Node* node);
    // The middle of a button's touch rectangle on the screen, or (-1, -1).
    static gx::Vec2 buttonPoint(const ButtonData* button);
    // The screen point of a main-menu button (by its id), or (-1, -1).
    gx::Vec2 menuButtonPoint(int buttonId) const;
    // The first node under the running scene (depth first) that passes
    // `test`, or null.
    gx::Node* findNode(const std::function<bool(gx::Node*)>& test) const;
    // The text fields under the running scene as they stand on the screen,
    // top to bottom.
    std::vector<gx::ui::EditBox*> editBoxesTopToBottom() const;
    // The strings of the shown labels under the running scene that are a
    // text table key ("TEXT_…") instead of the words it stands for.
    std::vector<std::string> shownTextKeys() const;

    gx::Scene* runningScene() const;
    // The running scene as the main menu, or null.
    MainMenu* mainMenu() const;

    // Members of the server's rules (a JSON object's text, "" for the
    // built-in rules): a fixture that needs a notice, a price or a gift on
    // sale overrides this; read by SetUp before the server starts.
    virtual std::string serverRules() const { return ""; }

    // The program's log lines since SetUp (each with its newline), and how
    // many hold the text. The lines still reach the standard output.
    std::vector<std::string> logLines() const;
    int logCount(const std::string& text) const;

    // The server's SQLite database (its rows as a test leaves them beside
    // the server: a state an older server kept).
    std::string serverStatePath() const { return _serverFolder + "state.db"; }

    // The server's log lines so far, and how many name the path.
    std::vector<std::string> serverLog() const { return server.log(); }
    int serverCalls(const std::string& path) const { return server.calls(path); }

    // One pixel of the last frame drawn, at a point in design points; RGBA.
    std::array<int, 4> pixelAt(const gx::Vec2& point);
    // The share of an 8 x 8 grid of points over the node's box on the screen
    // drawn in the jewels' diamond blue (blue well above red), and in the
    // yellow of a radiation sign.
    std::pair<double, double> blueAndYellow(const Node* node);
    // The whole frame, RGBA, top row first; empty on failure.
    std::vector<unsigned char> readFrame(int* width = nullptr, int* height = nullptr);
    // A rectangle of design points (y up) as the frame's pixels (y down, the
    // origin its top-left corner), for reading what is drawn there.
    gx::Rect viewRect(const gx::Rect& area) const;

    // The data folder ("/" at the end) and a file in it.
    const std::string& dataFolder() const { return _dataFolder; }
    std::string dataFile(const std::string& name) const { return _dataFolder + name; }
    // Writes "online.json" (called by SetUp with the server's address; a test
    // may write its own before launch).
    void writeOnlineSettings(const std::string& extraMembers = "");

    gx::GLViewImpl* view() const { return _view; }

    LocalGameServer server;

private:
    // The frame drawn with the node and again without it, compared over the
    // frame's pixels under `box` (design points): `changed` gets one flag a
    // pixel, row by row, over `area` (the frame's pixels looked at); false
    // when the screen cannot be read.
    bool changedWithout(gx::Node* node, const gx::Rect& box, gx::Rect* area, std::vector<bool>* changed);
    // A touch phase at a point, after the screen check.
    bool checkOnScreen(const char* what, const gx::Vec2& point);
    void toView(const gx::Vec2& point, float& x, float& y) const;
    void endProgram();
    // The end of a run: its last answers, scene and singletons.
    void endRun();

    std::string _dataFolder;
    int _launchWidth = 0, _launchHeight = 0;
    int _launchLevel = 0;
    // Frames run so far, and whether the last one was drawn. One frame in
    // _drawEvery is drawn (120, two seconds of play; GX_TEST_DRAW_EVERY=1
    // draws them all), and a picture asked for is drawn when it is read.
    // Most of a program test's time went to pictures nobody looked at: one
    // in 30 drawn still cost about two thirds of the rest of the run.
    int _drawEvery = 120;
    long _framesRun = 0;
    bool _lastFrameDrawn = false;
    std::string _serverFolder;
    std::string _serverUrl;
    struct LogCapture;
    std::shared_ptr<LogCapture> _log;
    std::unique_ptr<AppDelegate> _app;
    std::unique_ptr<AppController> _controller;
    gx::GLViewImpl* _view = nullptr;
    std::vector<std::function<void()>> _pendingTouches;
    double _deviceTime = 0;
};

// The screen box of a rectangle of a node's own space, in design points.
Rect screenBox(const Node* node, const Rect& local);

// The screen box of what a node and its shown children draw (nodes with a
// content size), in design points; an empty rectangle when nothing shows.
Rect drawnBox(const Node* node);

} // namespace gx::test
