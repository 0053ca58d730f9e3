// The button factory against the type catalogue (every type 0 to 176), the
// squeezer fallback, box layouts, the enabled and disabled looks, and the buy
// button's modes.

#include "game/ui/BuyButton.h"

#include "UiTestSupport.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/text/Label.h"
#include "game/app/QMUtils.h"
#include "game/app/TextContainer.h"
#include "game/app/TextManager.h"
#include "game/ui/ButtonCatalogue.h"
#include "game/ui/ButtonGraphics.h"
#include "game/ui/ScalableBgSprite.h"

#include <cmath>

namespace gx::test {
namespace {

using B = ButtonBackground;
using C = ButtonCaptionKind;

// The looks as the design lists them, one row per type.
struct Row {
    // Passed to ButtonGraphics::create and expected back in buttonType. The test reads this value
    // and not the row's place in the table, so it has to match the look described beside it.
    int type;
    // Size of the touch area in points. The area is centred on the button's origin, so 160 x 148
    // must give a rectangle starting at (-80, -74). The box art is drawn 12 points larger in both
    // directions.
    float w, h;
    ButtonBackground background;
    // Compared with part 5 of a box background, with buttonColor, or with the round sprite. Rows
    // with the None or Squeezer background hold zeros here that are not compared with anything.
    Color3B colour;
    // A fraction from 0 to 1 that becomes a byte by multiplying by 255 and cutting off the
    // remainder. For example 0.85 gives 216.75 and is expected as 216, while 0.5 gives 127.
    float opacity;
    // Chooses between the two border frame families, generic_button_s_border and
    // generic_button_border. It is read for box rows alone, since the other backgrounds are not
    // checked for a border.
    bool smallBorder;
    // Read for box rows alone. Types 113 to 117 use -1, which means the shine pointer itself must
    // be null and not merely transparent. The None and Squeezer rows still carry 0.25, yet the
    // test expects them to have no shine.
    float shine; // below 0: none
    const char* icon;
    // Frame of the icon that takes the place of the first one in the disabled look. It is built
    // along with the button but starts hidden. A row that names a second icon must also name a
    // first one, because the test compares their scales.
    const char* second;
    // Decides how the text column is read. None means that no caption object exists at all, while
    // Empty means that a caption exists and holds no text yet, so that a caller can fill it in
    // later. TextKey is looked up in the text table and Literal is used as written.
    ButtonCaptionKind caption;
    const char* text;
    // Expected scale of the caption text. The rows with font kind 11 write it as a fraction of 29,
    // such as 12 / 29, and the test divides in float just as the table does.
    float captionScale;
    // True for types 64 to 67 and 72. Their caption must sit in altCaption with font kind 11,
    // whereas the other captioned types use caption with font kind 0.
    bool kind11;
};

// The expected looks are written out in full here instead of being read from the catalogue, so
// changing a type's look means changing its row too. The columns follow the order of the fields in
// Row. Values that do not apply to a background or caption kind are filled with neutral ones and
// skipped by the test.
const Row kRows[] = {
    {0, 160, 148, B::Box, {0, 0, 0}, 0.4f, false, 0.25f, "catch_zombies_button_icon_1.png", "catch_zombies_button_icon_2.png", C::TextKey, "TEXT_UI_BUTTON_ZOMBIES_NOT_FOUND", 0.35f, false},
    {1, 100, 100, B::None, {0, 0, 0}, 1.0f, false, 0.25f, "", "", C::None, "", 0.0f, false},
    {2, 148, 148, B::Box, {0, 0, 0}, 0.2f, false, 0.25f, "to_kiosk_button_icon.png", "", C::TextKey, "TEXT_UI_BUTTON_GO_TO_DRIVE_THRU", 0.35f, false},
    {3, 160, 148, B::Box, {0, 0, 0}, 0.2f, false, 0.25f, "factoryicon.png", "", C::TextKey, "TEXT_UI_BUTTON_GO_TO_HOME_LAND", 0.35f, false},
    {4, 88, 88, B::Box, {0, 0, 0}, 0.2f, false, 0.25f, "activityicon.png", "", C::None, "", 0.0f, false},
    {5, 88, 88, B::Box, {0, 0, 0}, 0.2f, false, 0.25f, "add_currency_icon.png", "", C::None, "", 0.0f, false},
    {6, 88, 88, B::Box, {0, 0, 0}, 0.2f, false, 0.25f, "spring_festval_specials.png", "", C::None, "", 0.0f, false},
    {7, 88, 88, B::Box, {0, 0, 0}, 0.2f, false, 0.25f, "zyiyuan.png", "", C::None, "", 0.0f, false},
    {8, 148, 148, B::Box, {0, 0, 0}, 0.2f, false, 0.25f, "empty_general_hud.png", "zombie_list_close_button.png", C::Empty, "", 0.35f, false},
    {9, 172, 86, B::Box, {88, 70, 13}, 0.4f, false, 0.25f, "collect_button_icon_and_text.png", "", C::None, "", 0.0f, false},
    {10, 172, 116, B::Box, {88, 70, 13}, 0.4f, false, 0.25f, "collect_button_icon_and_text.png", "", C::None, "", 0.0f, false},
    {11, 148, 148, B::Box, {0, 0, 0}, 0.2f, false, 0.25f, "office_button_icon.png", "", C::Empty, "", 0.5f, false},
    {12, 160, 80, B::Squeezer, {0, 0, 0}, 1.0f, false, 0.25f, "", "", C::Empty, "", 0.3f, false},
    {13, 190, 80, B::Box, {0, 0, 0}, 0.2f, false, 0.2f, "", "", C::Empty, "", 0.3f, false},
    {14, 190, 80, B::Box, {0, 0, 0}, 0.2f, false, 0.2f, "", "", C::Empty, "", 0.3f, false},
    {15, 244, 140, B::Box, {0, 150, 0}, 1.0f, false, 0.25f, "", "", C::Empty, "", 0.6f, false},
    {16, 148, 148, B::Box, {0, 0, 0}, 0.2f, false, 0.25f, "to_kiosk_button_icon.png", "", C::TextKey, "TEXT_UI_BUTTON_ZOMBIE_COMPOSE", 0.35f, false},
    {17, 88, 88, B::Box, {0, 0, 0}, 0.2f, false, 0.25f, "bossChallenge.png", "", C::None, "", 0.0f, false},
    {18, 88, 88, B::Box, {0, 0, 0}, 0.2f, false, 0.25f, "", "", C::Literal, "Competition", 0.35f, false},
    {19, 88, 88, B::Box, {0, 0, 0}, 0.2f, false, 0.25f, "", "", C::Literal, "Challenge", 0.35f, false},
    {20, 88, 88, B::Box, {0, 0, 0}, 0.2f, false, 0.25f, "", "", C::Literal, "+1", 0.35f, false},
    {21, 114, 74, B::Box, {0, 0, 0}, 0.2f, true, 0.25f, "", "", C::Literal, "Leagues", 0.5f, false},
    {22, 114, 74, B::Box, {0, 0, 0}, 0.2f, true, 0.25f, "", "", C::Literal, "Leaderboard", 0.5f, false},
    {23, 114, 74, B::Box, {0, 0, 0}, 0.2f, true, 0.25f, "", "", C::Literal, "Challenges", 0.5f, false},
    {24, 140, 90, B::Box, {0, 0, 0}, 0.2f, true, 0.25f, "", "", C::Literal, "Skip day", 0.5f, false},
    {25, 200, 120, B::Box, {0, 150, 0}, 1.0f, false, 0.25f, "", "", C::TextKey, "TEXT_CHALLENGE_BUTTON_ACCEPT_CHALLENGE", 0.45f, false},
    {26, 110, 90, B::Box, {0, 0, 0}, 0.2f, false, 0.25f, "", "", C::Literal, "Cancel", 0.5f, false},
    {27, 200, 120, B::Box, {180, 140, 30}, 1.0f, false, 0.25f, "", "", C::TextKey, "TEXT_CHALLENGE_BUTTON_CLAIM_REWARD", 0.45f, false},
    {28, 70, 70, B::Round, {0, 0, 0}, 0.2f, false, 0.25f, "change_challenge_icon.png", "", C::None, "", 0.0f, false},
    {29, 110, 90, B::Box, {0, 0, 0}, 0.2f, false, 0.25f, "", "", C::Literal, "Buy\nor wait", 0.5f, false},
    {30, 140, 140, B::Box, {0, 0, 0}, 0.2f, false, 0.25f, "empty_general_hud.png", "", C::TextKey, "TEXT_EQUIPMENT_NORMAL_NAME_JETPACK", 0.4f, false},
    {31, 76, 76, B::Box, {0, 0, 0}, 0.2f, false, 0.25f, "add_currency_icon.png", "", C::None, "", 0.0f, false},
    {32, 160, 148, B::Box, {0, 0, 0}, 0.2f, false, 0.25f, "shop_button_icon.png", "", C::TextKey, "TEXT_UI_BUTTON_OPEN_SHOP", 0.35f, false},
    {33, 186, 92, B::Box, {0, 150, 200}, 1.0f, true, 0.25f, "premium_amount_icon_currency.png", "premium_amount_icon_currency_disabled.png", C::None, "", 0.0f, false},
    {34, 234, 142, B::Box, {55, 170, 55}, 1.0f, false, 0.25f, "", "", C::TextKey, "TEXT_UI_BUTTON_GET_MORE_CURRENCY", 0.5f, false},
    {35, 200, 92, B::Box, {0, 0, 0}, 0.6f, true, 0.25f, "button_facebook_icon.png", "", C::TextKey, "TEXT_UI_LIKE_US_ON_FACEBOOK", 0.5f, false},
    {36, 66, 66, B::Round, {0, 0, 0}, 0.2f, false, 0.25f, "button_icon_info.png", "", C::None, "", 0.0f, false},
    {37, 224, 152, B::Box, {0, 0, 0}, 0.2f, false, 0.25f, "", "", C::TextKey, "TEXT_UI_BUTTON_EXIT_LEVEL", 0.5f, false},
    {38, 224, 152, B::Box, {0, 150, 0}, 0.8f, false, 0.25f, "", "", C::TextKey, "TEXT_UI_BUTTON_CONTINUE_LEVEL", 0.5f, false},
    {39, 224, 152, B::Box, {0, 0, 0}, 0.2f, false, 0.25f, "to_kiosk_button_icon.png", "", C::TextKey, "TEXT_UI_BUTTON_GO_TO_DRIVE_THRU", 0.45f, false},
    {40, 224, 152, B::Box, {0, 150, 0}, 1.0f, false, 0.25f, "to_kiosk_button_icon.png", "", C::TextKey, "TEXT_UI_BUTTON_GO_TO_DRIVE_THRU", 0.45f, false},
    {41, 224, 152, B::Box, {0, 0, 0}, 0.2f, false, 0.25f, "catch_zombies_button_icon_1.png", "catch_zombies_button_icon_2.png", C::TextKey, "TEXT_UI_BUTTON_END_CATCH_MORE_ZOMBIES", 0.45f, false},
    {42, 224, 152, B::Box, {0, 150, 0}, 1.0f, false, 0.25f, "catch_zombies_button_icon_1.png", "catch_zombies_button_icon_2.png", C::TextKey, "TEXT_UI_BUTTON_END_CATCH_MORE_ZOMBIES", 0.45f, false},
    {43, 224, 152, B::Box, {0, 150, 0}, 0.8f, false, 0.25f, "", "", C::TextKey, "TEXT_CHALLENGE_BUTTON_CLAIM_REWARD", 0.5f, false},
    {44, 244, 140, B::Box, {0, 150, 0}, 1.0f, false, 0.25f, "catch_zombies_button_icon_2.png", "", C::TextKey, "TEXT_UI_BUTTON_GO_CATCH_ZOMBIES", 0.45f, false},
    {45, 244, 140, B::Box, {0, 150, 0}, 1.0f, false, 0.25f, "", "", C::Empty, "", 0.5f, false},
    {46, 180, 112, B::Box, {100, 120, 255}, 1.0f, false, 0.25f, "", "", C::Empty, "", 0.6f, false},
    {47, 280, 500, B::None, {0, 0, 0}, 1.0f, false, 0.25f, "", "", C::None, "", 0.0f, false},
    {48, 114, 74, B::Box, {0, 0, 0}, 0.2f, true, 0.25f, "shop_menu_icon.png", "", C::None, "", 0.0f, false},
    {49, 216, 124, B::Box, {55, 170, 55}, 1.0f, true, 0.25f, "cash_amount_icon_currency.png", "cash_amount_icon_currency_disabled.png", C::None, "", 0.0f, false},
    {50, 150, 72, B::Box, {55, 170, 55}, 1.0f, true, 0.25f, "cash_amount_icon_currency.png", "cash_amount_icon_currency_disabled.png", C::None, "", 0.0f, false},
    {51, 150, 72, B::Box, {0, 150, 200}, 1.0f, true, 0.25f, "premium_amount_icon_currency.png", "premium_amount_icon_currency_disabled.png", C::None, "", 0.0f, false},
    {52, 126, 76, B::Box, {0, 150, 200}, 1.0f, true, 0.25f, "premium_amount_icon_currency.png", "premium_amount_icon_currency_disabled.png", C::None, "", 0.0f, false},
    {53, 186, 92, B::Box, {55, 170, 55}, 1.0f, true, 0.25f, "cash_amount_icon_currency.png", "cash_amount_icon_currency_disabled.png", C::None, "", 0.0f, false},
    {54, 160, 92, B::Box, {0, 150, 200}, 1.0f, true, 0.25f, "premium_amount_icon_currency.png", "premium_amount_icon_currency_disabled.png", C::None, "", 0.0f, false},
    {55, 124, 74, B::Box, {0, 150, 200}, 1.0f, true, 0.25f, "premium_amount_icon_currency.png", "premium_amount_icon_currency_disabled.png", C::None, "", 0.0f, false},
    {56, 126, 56, B::Box, {0, 150, 200}, 1.0f, true, 0.25f, "premium_amount_icon_currency.png", "premium_amount_icon_currency_disabled.png", C::None, "", 0.0f, false},
    {57, 90, 56, B::Box, {0, 150, 200}, 1.0f, true, 0.25f, "premium_amount_icon_currency.png", "premium_amount_icon_currency_disabled.png", C::None, "", 0.0f, false},
    {58, 100, 48, B::Box, {0, 150, 200}, 1.0f, true, 0.25f, "premium_amount_icon_currency.png", "premium_amount_icon_currency_disabled.png", C::None, "", 0.0f, false},
    {59, 162, 110, B::Box, {0, 150, 200}, 1.0f, true, 0.25f, "premium_amount_icon_currency.png", "premium_amount_icon_currency_disabled.png", C::None, "", 0.0f, false},
    {60, 152, 73, B::Box, {0, 150, 200}, 1.0f, true, 0.25f, "premium_amount_icon_currency.png", "premium_amount_icon_currency_disabled.png", C::None, "", 0.0f, false},
    {61, 170, 80, B::Box, {55, 170, 55}, 1.0f, true, 0.25f, "", "", C::None, "", 0.0f, false},
    {62, 162, 110, B::Box, {0, 150, 200}, 1.0f, true, 0.25f, "video_ad_icon.png", "video_ad_icon.png", C::None, "", 0.0f, false},
    {63, 114, 74, B::Box, {0, 0, 0}, 0.2f, false, 0.25f, "button_icon_back.png", "", C::None, "", 0.0f, false},
    {64, 260, 120, B::Box, {73, 94, 138}, 1.0f, false, 0.25f, "", "", C::TextKey, "TEXT_UI_BUTTON_RESET_PROGRESS", 12.0f / 29.0f, true},
    {65, 260, 120, B::Box, {0, 150, 0}, 1.0f, false, 0.25f, "", "", C::TextKey, "TEXT_SAVE_TO_ICLOUD_TITLE", 12.0f / 29.0f, true},
    {66, 260, 120, B::Box, {0, 150, 0}, 1.0f, false, 0.25f, "", "", C::TextKey, "TEXT_LOAD_FROM_ICLOUD_TITLE", 12.0f / 29.0f, true},
    {67, 400, 100, B::Box, {0, 0, 0}, 1.0f, false, 0.25f, "check_mark_bg.png", "check_mark.png", C::Empty, "", 16.0f / 29.0f, true},
    {68, 300, 68, B::Box, {0, 0, 0}, 1.0f, false, 0.25f, "check_mark_bg.png", "check_mark.png", C::Empty, "", 0.4f, false},
    {69, 300, 68, B::Box, {0, 0, 0}, 1.0f, false, 0.25f, "check_mark_bg.png", "check_mark.png", C::Empty, "", 0.4f, false},
    {70, 300, 68, B::Box, {0, 0, 0}, 1.0f, false, 0.25f, "check_mark_bg.png", "check_mark.png", C::Empty, "", 0.4f, false},
    {71, 200, 68, B::Box, {0, 0, 0}, 0.5f, false, 0.25f, "check_mark_bg.png", "check_mark.png", C::Literal, " ", 0.4f, false},
    {72, 232, 70, B::Box, {73, 94, 138}, 1.0f, false, 0.25f, "", "", C::Empty, "", 12.0f / 29.0f, true},
    {73, 260, 60, B::Box, {0, 0, 0}, 1.0f, false, 0.25f, "", "", C::TextKey, "TEXT_UI_BUTTON_CHANGE_LANGUAGE", 0.4f, false},
    {74, 66, 66, B::Round, {0, 0, 0}, 0.85f, false, 0.25f, "button_icon_trophy_golden.png", "", C::None, "", 0.0f, false},
    {75, 66, 66, B::Round, {0, 0, 0}, 0.2f, false, 0.25f, "button_icon_game_center.png", "", C::None, "", 0.0f, false},
    {76, 260, 60, B::Box, {0, 0, 0}, 1.0f, false, 0.25f, "", "", C::TextKey, "TEXT_UI_BUTTON_RESET_PROGRESS", 0.4f, false},
    {77, 260, 60, B::Box, {0, 0, 0}, 1.0f, false, 0.25f, "", "", C::TextKey, "TEXT_UI_BUTTON_ICLOUD_SETTINGS", 0.4f, false},
    {78, 260, 60, B::Box, {0, 0, 0}, 1.0f, false, 0.25f, "", "", C::TextKey, "TEXT_UI_REDEEM_CODE_TITLE", 0.4f, false},
    {79, 260, 80, B::Box, {73, 94, 138}, 1.0f, false, 0.25f, "", "", C::TextKey, "TEXT_UI_REDEEM_CODE_TITLE", 0.4f, false},
    {80, 66, 66, B::Round, {0, 0, 0}, 0.2f, false, 0.25f, "button_icon_gp_achievements.png", "", C::None, "", 0.0f, false},
    {81, 66, 66, B::Round, {0, 0, 0}, 0.2f, false, 0.25f, "button_icon_gp_leaderboards.png", "", C::None, "", 0.0f, false},
    {82, 160, 80, B::Squeezer, {0, 0, 0}, 1.0f, false, 0.25f, "", "", C::Empty, "", 0.3f, false},
    {83, 160, 80, B::Squeezer, {0, 0, 0}, 1.0f, false, 0.25f, "", "", C::Empty, "", 0.3f, false},
    {84, 66, 66, B::Round, {0, 0, 0}, 0.8f, false, 0.25f, "", "", C::None, "", 0.0f, false},
    {85, 66, 66, B::RoundBig, {0, 0, 0}, 0.8f, false, 0.25f, "", "", C::None, "", 0.0f, false},
    {86, 66, 66, B::Round, {0, 0, 0}, 0.85f, false, 0.25f, "button_icon_zombie_cards.png", "", C::None, "", 0.0f, false},
    {87, 66, 66, B::Round, {0, 0, 0}, 0.2f, false, 0.25f, "toggle_notifications_icon.png", "", C::None, "", 0.0f, false},
    {88, 66, 66, B::Round, {0, 0, 0}, 0.2f, false, 0.25f, "toggle_sounds_icon.png", "", C::None, "", 0.0f, false},
    {89, 66, 66, B::Round, {0, 0, 0}, 0.2f, false, 0.25f, "toggle_music_icon.png", "", C::None, "", 0.0f, false},
    {90, 66, 66, B::Round, {0, 0, 0}, 0.2f, false, 0.25f, "button_icon_settings.png", "", C::None, "", 0.0f, false},
    {91, 240, 150, B::Box, {73, 94, 138}, 1.0f, true, 0.25f, "", "", C::TextKey, "TEXT_UI_BUTTON_MAIN_MENU_PLAY", 0.75f, false},
    {92, 140, 100, B::Box, {0, 150, 0}, 1.0f, true, 0.25f, "", "", C::Literal, "END", 0.5f, false},
    {93, 140, 100, B::Box, {0, 150, 0}, 1.0f, true, 0.25f, "", "", C::Literal, "MIDDLE", 0.5f, false},
    {94, 140, 100, B::Box, {0, 150, 0}, 1.0f, true, 0.25f, "", "", C::Literal, "INTRO", 0.5f, false},
    {95, 160, 100, B::Box, {73, 94, 138}, 1.0f, true, 0.25f, "", "", C::Literal, "CONTINUE\nGAME", 0.4f, false},
    {96, 46, 46, B::Box, {255, 255, 255}, 0.5f, false, 0.25f, "empty_general_hud.png", "", C::None, "", 0.0f, false},
    {97, 234, 142, B::Box, {180, 140, 30}, 1.0f, false, 0.25f, "", "", C::Literal, "Claim zombies", 0.5f, false},
    {98, 234, 142, B::Box, {0, 150, 0}, 1.0f, false, 0.25f, "", "", C::TextKey, "TEXT_UI_BUTTON_WATCH_VIDEO", 0.5f, false},
    {99, 234, 142, B::Box, {73, 94, 138}, 1.0f, false, 0.25f, "", "", C::TextKey, "TEXT_CHALLENGE_CHANGE_CHALLENGE_BUTTON", 0.5f, false},
    {100, 66, 66, B::Round, {50, 50, 50}, 0.85f, false, 0.25f, "button_facebook_icon_2.png", "", C::None, "", 0.0f, false},
    {101, 66, 66, B::Round, {50, 50, 50}, 0.85f, false, 0.25f, "button_icon_trophy_golden.png", "", C::None, "", 0.0f, false},
    {102, 66, 66, B::Round, {50, 50, 50}, 0.85f, false, 0.25f, "button_facebook_icon_2.png", "", C::None, "", 0.0f, false},
    {103, 66, 66, B::Round, {50, 50, 50}, 0.85f, false, 0.25f, "button_twitter_icon.png", "", C::None, "", 0.0f, false},
    {104, 66, 66, B::None, {0, 0, 0}, 1.0f, false, 0.25f, "button_facebook_icon_slimy.png", "", C::None, "", 0.0f, false},
    {105, 66, 66, B::None, {0, 0, 0}, 1.0f, false, 0.25f, "button_twitter_icon_slimy.png", "", C::None, "", 0.0f, false},
    {106, 240, 100, B::Box, {255, 200, 0}, 0.9f, true, 0.25f, "", "", C::Literal, "MORE GAMES", 0.5f, false},
    {107, 360, 400, B::None, {0, 0, 0}, 1.0f, false, 0.25f, "", "", C::None, "", 0.0f, false},
    {108, 200, 120, B::Box, {0, 150, 0}, 1.0f, true, 0.25f, "", "", C::TextKey, "TEXT_WORLD_MAP_LEVEL_THEME_SWAMP", 0.4f, false},
    {109, 200, 120, B::Box, {0, 150, 0}, 1.0f, true, 0.25f, "", "", C::TextKey, "TEXT_WORLD_MAP_LEVEL_THEME_BEACH", 0.4f, false},
    {110, 200, 120, B::Box, {0, 150, 0}, 1.0f, true, 0.25f, "", "", C::TextKey, "TEXT_WORLD_MAP_LEVEL_THEME_SNOW", 0.4f, false},
    {111, 200, 120, B::Box, {0, 150, 0}, 1.0f, true, 0.25f, "", "", C::TextKey, "TEXT_WORLD_MAP_LEVEL_THEME_CITY", 0.4f, false},
    {112, 200, 120, B::Box, {0, 150, 0}, 1.0f, true, 0.25f, "", "", C::TextKey, "TEXT_WORLD_MAP_LEVEL_THEME_LAGOON", 0.4f, false},
    {113, 200, 120, B::Box, {44, 106, 44}, 1.0f, false, -1.0f, "", "", C::TextKey, "TEXT_WORLD_MAP_LEVEL_THEME_SWAMP", 0.4f, false},
    {114, 200, 120, B::Box, {44, 106, 44}, 1.0f, false, -1.0f, "", "", C::TextKey, "TEXT_WORLD_MAP_LEVEL_THEME_BEACH", 0.4f, false},
    {115, 200, 120, B::Box, {44, 106, 44}, 1.0f, false, -1.0f, "", "", C::TextKey, "TEXT_WORLD_MAP_LEVEL_THEME_SNOW", 0.4f, false},
    {116, 200, 120, B::Box, {44, 106, 44}, 1.0f, false, -1.0f, "", "", C::TextKey, "TEXT_WORLD_MAP_LEVEL_THEME_CITY", 0.4f, false},
    {117, 200, 120, B::Box, {44, 106, 44}, 1.0f, false, -1.0f, "", "", C::TextKey, "TEXT_WORLD_MAP_LEVEL_THEME_LAGOON", 0.4f, false},
    {118, 88, 88, B::Box, {0, 150, 200}, 1.0f, true, 0.25f, "video_ad_icon.png", "video_ad_icon.png", C::TextKey, "TEXT_UI_BUTTON_WATCH_VIDEO2", 0.3f, false},
    {119, 240, 112, B::Box, {0, 150, 0}, 1.0f, true, 0.25f, "more_drones_icon.png", "", C::TextKey, "TEXT_UI_BUTTON_GET_MORE_DRONES", 0.35f, false},
    {120, 180, 72, B::Box, {0, 0, 0}, 0.6f, true, 0.25f, "button_gamecenter_icon.png", "", C::TextKey, "TEXT_UI_BUTTON_LEADERBOARD", 0.25f, false},
    {121, 180, 72, B::Box, {0, 0, 0}, 0.6f, true, 0.25f, "button_facebook_icon_2.png", "", C::TextKey, "TEXT_UI_BUTTON_SHARE_ON_FACEBOOK", 0.25f, false},
    {122, 166, 66, B::Box, {0, 0, 0}, 0.6f, true, 0.25f, "button_facebook_icon_2.png", "", C::TextKey, "TEXT_UI_BUTTON_SHARE_ON_FACEBOOK", 0.25f, false},
    {123, 88, 88, B::Box, {0, 0, 0}, 0.2f, false, 0.25f, "", "", C::None, "", 0.0f, false},
    {124, 200, 66, B::Box, {0, 0, 0}, 0.6f, true, 0.25f, "button_facebook_icon_2.png", "", C::TextKey, "TEXT_FACEBOOK_CONNECT_BUTTON", 0.35f, false},
    {125, 200, 66, B::Box, {0, 0, 0}, 0.6f, true, 0.25f, "button_facebook_icon_2.png", "", C::TextKey, "TEXT_FACEBOOK_LOG_OUT_BUTTON", 0.35f, false},
    {126, 440, 350, B::Box, {0, 0, 0}, 0.4f, false, 0.1f, "", "", C::None, "", 0.0f, false},
    {127, 440, 350, B::Box, {0, 0, 0}, 0.4f, false, 0.1f, "", "", C::None, "", 0.0f, false},
    {128, 224, 152, B::Box, {0, 150, 0}, 0.8f, false, 0.25f, "", "", C::Literal, "Cheat victory", 0.5f, false},
    {129, 160, 148, B::Box, {87, 87, 81}, 1.0f, false, 0.25f, "gameplay_end_zombie_icon_empty.png", "add_currency_icon.png", C::None, "", 0.0f, false},
    {130, 150, 72, B::Box, {55, 170, 55}, 1.0f, true, 0.25f, "", "", C::None, "", 0.0f, false},
    {131, 150, 72, B::Box, {55, 170, 55}, 1.0f, true, 0.25f, "", "", C::None, "", 0.0f, false},
    {132, 150, 134, B::Box, {65, 65, 60}, 0.5f, false, 0.25f, "jewel_one.png", "", C::TextKey, "TEXT_EQUIPMENT_NORMAL_NAME_ONE", 0.45f, false},
    {133, 150, 134, B::Box, {65, 65, 60}, 1.0f, true, 0.25f, "jewel_amass.png", "", C::TextKey, "TEXT_EQUIPMENT_NORMAL_NAME_AMASS", 0.45f, false},
    {134, 150, 134, B::Box, {65, 65, 60}, 1.0f, true, 0.25f, "jewel_month.png", "", C::TextKey, "TEXT_EQUIPMENT_NORMAL_NAME_MONTH", 0.45f, false},
    {135, 150, 134, B::Box, {65, 65, 60}, 0.2f, false, 0.25f, "", "", C::TextKey, "TEXT_EQUIPMENT_NORMAL_NAME_SHAREB", 0.45f, false},
    {136, 150, 134, B::Box, {0, 0, 0}, 0.5f, true, 0.25f, "jewel_one.png", "", C::TextKey, "TEXT_EQUIPMENT_NORMAL_NAME_ONE", 0.45f, false},
    {137, 150, 134, B::Box, {0, 0, 0}, 1.0f, true, 0.25f, "jewel_amass.png", "", C::TextKey, "TEXT_EQUIPMENT_NORMAL_NAME_AMASS", 0.45f, false},
    {138, 150, 134, B::Box, {0, 0, 0}, 1.0f, true, 0.25f, "jewel_month.png", "", C::TextKey, "TEXT_EQUIPMENT_NORMAL_NAME_MONTH", 0.45f, false},
    {139, 150, 134, B::Box, {0, 0, 0}, 1.0f, false, 0.25f, "", "", C::TextKey, "TEXT_EQUIPMENT_NORMAL_NAME_SHAREB", 0.45f, false},
    {140, 152, 73, B::Box, {55, 170, 55}, 1.0f, true, 0.25f, "", "", C::TextKey, "TEXT_EQUIPMENT_NORMAL_NAME_GET", 0.6f, false},
    {141, 152, 73, B::Box, {55, 170, 55}, 1.0f, true, 0.25f, "", "", C::TextKey, "TEXT_EQUIPMENT_NORMAL_NAME_BUY", 0.6f, false},
    {142, 152, 73, B::Box, {0, 0, 0}, 0.1f, true, 0.25f, "", "", C::TextKey, "TEXT_EQUIPMENT_NORMAL_NAME_BUY", 0.6f, false},
    {143, 152, 73, B::Box, {0, 0, 0}, 0.1f, true, 0.25f, "", "", C::TextKey, "TEXT_EQUIPMENT_NORMAL_NAME_GET", 0.6f, false},
    {144, 152, 73, B::Box, {166, 166, 166}, 0.1f, true, 0.25f, "", "", C::TextKey, "TEXT_EQUIPMENT_NORMAL_NAME_YETGET", 0.6f, false},
    {145, 152, 73, B::Box, {55, 170, 55}, 1.0f, true, 0.25f, "", "", C::TextKey, "TEXT_EQUIPMENT_NORMAL_NAME_SHARE", 0.6f, false},
    {146, 152, 73, B::Box, {55, 170, 55}, 1.0f, true, 0.25f, "", "", C::TextKey, "TEXT_EQUIPMENT_NORMAL_NAME_PLODE", 0.6f, false},
    {147, 152, 73, B::Box, {166, 166, 166}, 0.1f, true, 0.25f, "", "", C::TextKey, "TEXT_EQUIPMENT_NORMAL_NAME_PLODE", 0.6f, false},
    {148, 152, 73, B::Box, {166, 166, 166}, 0.1f, true, 0.25f, "", "", C::TextKey, "TEXT_EQUIPMENT_NORMAL_NAME_SHARE", 0.6f, false},
    {149, 152, 73, B::Box, {166, 166, 166}, 0.1f, true, 0.25f, "", "", C::TextKey, "TEXT_EQUIPMENT_NORMAL_NAME_FINISH", 0.6f, false},
    {150, 196, 176, B::Box, {87, 87, 81}, 1.0f, false, 0.25f, "", "", C::None, "", 0.0f, false},
    {151, 126, 58, B::Box, {70, 70, 66}, 1.0f, true, 0.25f, "", "", C::None, "", 0.0f, false},
    {152, 160, 80, B::Box, {70, 70, 66}, 0.1f, true, 0.25f, "", "", C::None, "", 0.0f, false},
    {153, 148, 148, B::Box, {0, 0, 0}, 0.2f, false, 0.25f, "factory_hmoelvup_icon.png", "", C::TextKey, "TEXT_BUTTON_PLANT_UPGRADE", 0.35f, false},
    {154, 148, 148, B::Box, {0, 0, 0}, 0.2f, false, 0.25f, "shop_menu_icon.png", "", C::TextKey, "TEXT_UI_BUTTON_OPEN_SHOP", 0.35f, false},
    {155, 186, 92, B::Box, {55, 170, 55}, 1.0f, true, 0.25f, "cash_amount_icon_currency.png", "cash_amount_icon_currency_disabled.png", C::None, "", 0.0f, false},
    {156, 88, 88, B::Box, {0, 150, 200}, 1.0f, true, 0.25f, "premium_amount_icon_currency.png", "premium_amount_icon_currency_disabled.png", C::TextKey, "TEXT_BUTTON_PLANT_QUICKEN", 0.35f, false},
    {157, 100, 48, B::Box, {0, 150, 200}, 1.0f, true, 0.25f, "", "", C::Literal, "生产资源", 0.35f, false},
    {158, 224, 152, B::Box, {0, 150, 200}, 1.0f, true, 0.25f, "premium_amount_icon_currency.png", "premium_amount_icon_currency_disabled.png", C::Literal, "满血复活", 0.5f, false},
    {159, 152, 73, B::Box, {55, 170, 55}, 1.0f, true, 0.25f, "", "", C::None, "", 0.0f, false},
    {160, 55, 55, B::Round, {0, 0, 0}, 0.2f, false, 0.25f, "change_challenge_icon.png", "", C::None, "", 0.0f, false},
    {161, 186, 92, B::Box, {55, 170, 55}, 1.0f, true, 0.25f, "resSmeltingIcon.png", "resSmeltingIcon.png", C::None, "", 0.0f, false},
    {162, 152, 73, B::Box, {55, 170, 55}, 1.0f, true, 0.25f, "", "", C::TextKey, "TEXT_BUTTON_ZOMBIE_STRENGTHEN_CONFIRM", 0.4f, false},
    {163, 152, 73, B::Box, {55, 170, 55}, 1.0f, true, 0.25f, "", "", C::TextKey, "TEXT_BUTTON_CANCEL", 0.4f, false},
    {164, 160, 148, B::Box, {0, 150, 0}, 1.0f, false, 0.25f, "factoryicon.png", "", C::TextKey, "TEXT_UI_BUTTON_GO_TO_HOME_LAND", 0.35f, false},
    {165, 244, 80, B::None, {0, 0, 0}, 1.0f, false, 0.25f, "zjustbuy.png", "", C::None, "", 0.0f, false},
    {166, 244, 80, B::None, {0, 0, 0}, 1.0f, false, 0.25f, "zjusttopup.png", "", C::None, "", 0.0f, false},
    {167, 160, 80, B::Box, {55, 170, 55}, 1.0f, true, 0.25f, "", "", C::TextKey, "TEXT_EQUIPMENT_NORMAL_NAME_GET", 0.45f, false},
    {168, 160, 80, B::Box, {0, 0, 0}, 0.1f, true, 0.25f, "", "", C::TextKey, "TEXT_EQUIPMENT_NORMAL_NAME_GET", 0.45f, false},
    {169, 160, 80, B::Box, {0, 0, 0}, 0.1f, true, 0.25f, "", "", C::TextKey, "TEXT_EQUIPMENT_NORMAL_NAME_YETGET", 0.45f, false},
    {170, 125, 60, B::Box, {55, 170, 55}, 1.0f, true, 0.25f, "", "", C::TextKey, "TEXT_EQUIPMENT_NORMAL_NAME_GET", 0.4f, false},
    {171, 160, 80, B::Box, {55, 170, 55}, 1.0f, true, 0.25f, "", "", C::TextKey, "TEXT_LIST", 0.45f, false},
    {172, 200, 60, B::Box, {0, 0, 0}, 1.0f, false, 0.25f, "", "", C::TextKey, "TEXT_EXIT_GAME", 0.4f, false},
    {173, 160, 148, B::Box, {0, 0, 0}, 0.4f, false, 0.25f, "black_maket_icon.png", "", C::TextKey, "TEXT_BLACK_MAKET", 0.35f, false},
    {174, 100, 50, B::Box, {0, 150, 200}, 1.0f, false, 0.25f, "", "", C::None, "", 0.0f, false},
    {175, 118, 57, B::Box, {55, 170, 55}, 1.0f, true, 0.25f, "", "", C::None, "", 0.0f, false},
    {176, 118, 57, B::Box, {166, 166, 166}, 0.1f, true, 0.25f, "", "", C::TextKey, "TEXT_BALCK_MARKET_YET_BUY", 0.3f, false},
};

// Compares the sprite's frame with the entry the cache holds under that name, not the names
// themselves. A null sprite gives false, which lets callers pass the result of a failed
// dynamic_cast straight in and get a failed expectation instead of a crash.
bool showsFrame(Sprite* sprite, const std::string& name) {
    return sprite && sprite->getSpriteFrame() == SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

// Adds nothing to the base fixture. The scene, frame and run that the tests below use come from
// the UI test support.
class ButtonsTest : public UiTest {};

// Builds a button for each row and compares its parts with the row. The order of the checks is
// touch area, background, icons, then caption, and the caption part comes last because rows
// without a caption leave the loop body early.
TEST_F(ButtonsTest, EveryTypeIsBuiltAsTheCatalogueSays) {
    // Ties the table to the catalogue's own count, so adding a type there without adding a row
    // here fails before any button is built. With types 0 to 176 the count is 177.
    ASSERT_EQ(sizeof(kRows) / sizeof(kRows[0]), static_cast<size_t>(kButtonTypeCount));
    for (const Row& row : kRows) {
        // Adds the type number to the failure messages raised in this pass of the loop. Without it
        // a failed expectation would not tell which of the rows it belongs to.
        SCOPED_TRACE(testing::Message() << "type " << row.type);
        auto button = ButtonGraphics::create(row.type);
        // An ASSERT leaves the whole test function, not just this pass, so a type that cannot be
        // built also stops the rows after it from being checked. That is the price of not
        // dereferencing a null button below.
        ASSERT_TRUE(button);
        EXPECT_EQ(button->touchRect.origin, Vec2(-row.w / 2, -row.h / 2));
        EXPECT_EQ(button->touchRect.size, Size(row.w, row.h));
        EXPECT_EQ(button->buttonType, row.type);
        // The cast cuts the fraction off instead of rounding, so the expected byte for 0.85 is 216
        // and not 217. The button has to convert in the same way to match.
        const uint8_t opacity = static_cast<uint8_t>(row.opacity * 255);
        switch (row.background) {
        case B::Box: {
            // Both pointers are needed by the lines below, so a missing one ends the test here.
            // Background and border are separate nine-part sprites laid out to the same size.
            ASSERT_TRUE(button->background && button->border);
            // Part 5 stands for the fill: the type's colour and opacity are checked on it, while
            // parts 1, 3 and 9 are used in these tests for frames and positions.
            EXPECT_EQ(button->background->getPart(5)->getColor(), row.colour);
            EXPECT_EQ(button->background->getPart(5)->getOpacity(), opacity);
            // buttonColor keeps the type's colour apart from what is currently drawn. The disabled
            // look paints the fill grey, so the original colour has to be remembered somewhere for
            // the enabled look.
            EXPECT_EQ(button->buttonColor, row.colour);
            // Looking at the first part is enough to tell the two border families apart, as their
            // frame names differ by the s before border.
            EXPECT_TRUE(showsFrame(button->border->getPart(1),
                                   row.smallBorder ? "generic_button_s_border_1.png" : "generic_button_border_1.png"));
            // Background and border 12 points larger than the touch area.
            EXPECT_FLOAT_EQ(button->background->getPart(3)->getPositionX(), std::round((row.w + 12) / 2 - 24));
            if (row.shine < 0) {
                EXPECT_EQ(button->shine, nullptr);
            } else {
                // The shine's strength is held twice: as the fraction in shineOpacity and as the
                // byte applied to its parts. For 0.25 the byte is 63, cut down from 63.75. The
                // disabled look later lowers the applied byte to half that strength.
                ASSERT_TRUE(button->shine);
                EXPECT_FLOAT_EQ(button->shineOpacity, row.shine);
                EXPECT_EQ(button->shine->getPart(1)->getOpacity(), static_cast<uint8_t>(row.shine * 255));
            }
            // Box and round backgrounds exclude each other, and the round case below makes the
            // opposite check.
            EXPECT_EQ(button->roundBackground, nullptr);
            break;
        }
        // The two round kinds share colour and opacity handling and differ in the frame they show.
        // Type 85 is the one row that uses the big frame.
        case B::Round:
        case B::RoundBig:
            ASSERT_TRUE(button->roundBackground);
            EXPECT_TRUE(showsFrame(button->roundBackground.get(),
                                   row.background == B::Round ? "round_button_bg.png" : "round_button_bg_big.png"));
            EXPECT_EQ(button->roundBackground->getColor(), row.colour);
            EXPECT_EQ(button->roundBackground->getOpacity(), opacity);
            EXPECT_EQ(button->background, nullptr);
            break;
        // Neither kind has a coloured background, so what they draw must be the first child of
        // root. The two differ in the frame of that sprite: the None kind still shows one, under
        // the name empty_general_hud.png, and Squeezer shows the upgrade art.
        case B::None:
        case B::Squeezer: {
            EXPECT_EQ(button->background, nullptr);
            EXPECT_EQ(button->roundBackground, nullptr);
            EXPECT_EQ(button->shine, nullptr);
            // If the first child is not a Sprite the cast gives null, and showsFrame turns that
            // into a failed expectation.
            auto* only = dynamic_cast<Sprite*>(button->root->getChildren().at(0));
            EXPECT_TRUE(showsFrame(only, row.background == B::None ? "empty_general_hud.png"
                                                                    : "button_upgrade_squeezer.png"));
            break;
        }
        }
        // Tests the first character, so a row without a frame name demands that no icon object was
        // made, not just that it is hidden.
        if (*row.icon) {
            ASSERT_TRUE(button->icon);
            EXPECT_TRUE(showsFrame(button->icon.get(), row.icon)) << row.icon;
            EXPECT_TRUE(button->icon->isVisible());
        } else {
            EXPECT_EQ(button->icon, nullptr);
        }
        // The second icon is made up front and kept hidden, so switching to the disabled look
        // needs no more than a change of visibility. It has to share the first icon's scale,
        // otherwise the picture would change size when the two swap.
        if (*row.second) {
            ASSERT_TRUE(button->secondaryIcon);
            EXPECT_TRUE(showsFrame(button->secondaryIcon.get(), row.second)) << row.second;
            EXPECT_FALSE(button->secondaryIcon->isVisible());
            EXPECT_FLOAT_EQ(button->secondaryIcon->getScale(), button->icon->getScale());
        } else {
            EXPECT_EQ(button->secondaryIcon, nullptr);
        }
        // Font kind 11 captions live in a member of their own. Looking in the wrong one gives null
        // and fails the check below, which is how the test notices a caption built with the wrong
        // kind.
        TextContainer* caption = row.kind11 ? button->altCaption.get() : button->caption.get();
        // A type without a caption must leave both members null. The continue is needed because
        // the lines after it dereference the caption.
        if (row.caption == C::None) {
            EXPECT_EQ(button->caption, nullptr);
            EXPECT_EQ(button->altCaption, nullptr);
            continue;
        }
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->getFontKind(), row.kind11 ? 11 : 0);
        EXPECT_FLOAT_EQ(caption->getTextScale(), row.captionScale);
        // Stays empty for the Empty kind, for which neither branch below applies, so those rows
        // require a caption object whose text is empty.
        std::string expected;
        if (row.caption == C::TextKey)
            expected = TextManager::getInstance()->getText(row.text);
        else if (row.caption == C::Literal)
            expected = row.text;
        EXPECT_EQ(caption->getText(), expected);
        // The comparison above looks the key up in the same table as the button does, so it would
        // also pass if the lookup handed back the key itself. This check makes that case fail, and
        // with it a key that has no entry.
        if (row.caption == C::TextKey) EXPECT_NE(caption->getText(), row.text) << "key missing from the text table";
    }
}

// Types 12, 82 and 83 are listed with the squeezer background, 177 is the first number past the
// last type, and 200 and -1 are further out of range. All six must end in the same 160 x 80
// button, so an unknown type yields a usable button and not null.
TEST_F(ButtonsTest, UnlistedTypesDrawTheSqueezer) {
    for (int type : {12, 82, 83, 177, 200, -1}) {
        SCOPED_TRACE(type);
        auto button = ButtonGraphics::create(type);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->touchRect.size, Size(160, 80));
        auto* only = dynamic_cast<Sprite*>(button->root->getChildren().at(0));
        EXPECT_TRUE(showsFrame(only, "button_upgrade_squeezer.png"));
        ASSERT_TRUE(button->caption);
        EXPECT_EQ(button->caption->getText(), "");
        // The caption sits 14 points above the centre. Its width limit of 148 leaves 12 of the 160
        // points of touch width free.
        EXPECT_EQ(button->caption->getPosition(), Vec2(0, 14));
        EXPECT_FLOAT_EQ(button->caption->getTextScale(), 0.3f);
        EXPECT_FLOAT_EQ(button->caption->getMaxWidth(), 148);
    }
}

// Covers captions that depart from the usual centred placement or colour: types 67 and 71 are left
// aligned beside their check mark, 106 is black, and 168 and 169 are grey.
TEST_F(ButtonsTest, SpecialCaptionsAndShines) {
    struct Case {
        int type;
        Vec2 position;
        // Any value but 0 is read as centred, which is checked as a label anchor of 0.5. With an
        // anchor of 0 the text starts at the given position and grows to the right.
        int alignmentAnchorX; // 0 left, 1 centre (as anchor 0.5)
        Color3B colour;
    };
    for (const Case& c : {Case{67, Vec2(-110, 0), 0, Color3B(255, 255, 255)}, Case{71, Vec2(-20, 0), 0, Color3B::WHITE},
                          Case{106, Vec2(0, 0), 1, Color3B(0, 0, 0)}, Case{168, Vec2(0, 0), 1, Color3B(166, 166, 166)},
                          Case{169, Vec2(0, 0), 1, Color3B(166, 166, 166)}}) {
        SCOPED_TRACE(c.type);
        auto button = ButtonGraphics::create(c.type);
        // Type 67 keeps its caption in altCaption and the others here use caption, so whichever
        // exists is taken.
        TextContainer* caption = button->caption ? button->caption.get() : button->altCaption.get();
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->getPosition(), c.position);
        ASSERT_NE(caption->getLabel(), nullptr);
        EXPECT_FLOAT_EQ(caption->getLabel()->getAnchorPoint().x, c.alignmentAnchorX ? 0.5f : 0.0f);
        // Colour is compared for captions held in caption, so the white given for type 67 above is
        // not checked.
        if (button->caption) EXPECT_EQ(caption->getLabel()->getColor(), c.colour);
    }
    // The literal for type 71 is a single space and must arrive unchanged, neither trimmed nor
    // treated as missing. The button returned by create lives until the end of the full
    // expression, so reading through it here is valid.
    EXPECT_EQ(ButtonGraphics::create(71)->caption->getText(), " ");
}

// Follows the numbers of one box through its layout, then resizes it. Parts are placed by their
// centres, with 24 points taken off each half size for the corner, and y grows upwards.
TEST_F(ButtonsTest, BoxLayoutFollowsTheSize) {
    auto button = ButtonGraphics::create(0); // 160 x 148
    ASSERT_TRUE(button->background && button->shine);
    // 172 x 160: the corner part sits at half the size less the corner.
    EXPECT_FLOAT_EQ(button->background->getPart(9)->getPositionX(), 86 - 24);
    // Part 9 has positive x and negative y, which puts it in the bottom right corner, while part 3
    // further down lands in the top right one.
    EXPECT_FLOAT_EQ(button->background->getPart(9)->getPositionY(), -80 + 24);
    EXPECT_FLOAT_EQ(button->border->getPart(1)->getPositionY(), 80 - 24);
    // Shine 172 x 88 at (0, 36).
    EXPECT_EQ(button->shine->getPosition(), Vec2(0, 36));
    // Measured inside the shine, whose own half height is 44. As the shine is centred at y 36, its
    // top edge is at 36 + 44 = 80, level with the top of the 160 point high background. Moving or
    // resizing the shine alone would break that match.
    EXPECT_FLOAT_EQ(button->shine->getPart(1)->getPositionY(), 44 - 24);
    // Odd sizes are raised to the next even number so that the halves stay whole: 89 + 12 = 101
    // becomes 102 and 45 + 12 = 57 becomes 58. The rounding in the table test above agrees with
    // this; type 170 is 125 wide, and (125 + 12) / 2 - 24 = 44.5 is expected as 45.
    button->layoutForSize(89, 45); // 101 x 57 lays out as 102 x 58
    EXPECT_FLOAT_EQ(button->background->getPart(3)->getPositionX(), 51 - 24);
    EXPECT_FLOAT_EQ(button->background->getPart(3)->getPositionY(), 29 - 24);
}

// Runs three buttons through the looks: one with a single icon, one with two icons, and one with
// no background, icon or caption at all.
TEST_F(ButtonsTest, DisabledAndEnabledLooks) {
    auto button = ButtonGraphics::create(2); // black box at 0.2
    button->setDisabledLook();
    // The disabled look replaces the type's colour with a fixed grey, whatever the colour was, and
    // sets fill, border and caption to half opacity. Half is 127 because 127.5 is cut down.
    EXPECT_EQ(button->background->getPart(5)->getColor(), Color3B(90, 90, 90));
    EXPECT_EQ(button->background->getPart(5)->getOpacity(), 127);
    EXPECT_EQ(button->border->getPart(1)->getOpacity(), 127);
    // Half of the type's own 0.25, not a fixed half opacity, so the shine stays faint against the
    // fill. The byte is 31, from 31.875.
    EXPECT_EQ(button->shine->getPart(1)->getOpacity(), static_cast<uint8_t>(0.125f * 255));
    EXPECT_EQ(button->caption->getLabel()->getOpacity(), 127);
    button->setEnabledLook();
    // Black comes back from the type's colour. The opacity does not return to the 51 that 0.2 gave
    // at creation, so code that disables and then enables such a button ends up with a solid box
    // instead of a translucent one.
    EXPECT_EQ(button->background->getPart(5)->getColor(), Color3B(0, 0, 0));
    EXPECT_EQ(button->background->getPart(5)->getOpacity(), 255); // fully opaque, whatever the type said
    EXPECT_EQ(button->caption->getLabel()->getOpacity(), 255);
    // Type 2 has no second icon to swap in, and its one icon has to be showing after the return to
    // the enabled look.
    EXPECT_TRUE(button->icon->isVisible());

    auto withSecond = ButtonGraphics::create(0);
    // With two icons the disabled look swaps them: the first is hidden and the second shown. A
    // newly built button starts the other way round.
    withSecond->setDisabledLook();
    EXPECT_FALSE(withSecond->icon->isVisible());
    EXPECT_TRUE(withSecond->secondaryIcon->isVisible());
    // Works on the holders and not on the icons or the caption themselves, so which of the two
    // icons is the current one is not disturbed by hiding the frame.
    withSecond->hideFrame();
    EXPECT_FALSE(withSecond->background->isVisible());
    EXPECT_FALSE(withSecond->captionHolder->isVisible());
    EXPECT_FALSE(withSecond->iconHolder->isVisible());

    // Type 1 has neither background, icon nor caption, so the disabled look meets null members
    // here and must pass over them.
    auto invisible = ButtonGraphics::create(1);
    invisible->setDisabledLook(); // nothing to change, nothing breaks
    EXPECT_EQ(invisible->touchRect.origin, Vec2(-50, -50));
}

// The caption hangs under captionHolder and not directly under root, so scaling root as a press
// does would not reach it by itself. The holder has to pick up the scale in its per-frame update.
TEST_F(ButtonsTest, CaptionFollowsThePressScale) {
    auto button = ButtonGraphics::create(2);
    // The button must be in the running scene, since the frame stepped below is what brings the
    // new scale to the holder.
    scene->addChild(button.get());
    button->root->setScale(0.9f);
    frame(1.0f / 60);
    EXPECT_FLOAT_EQ(button->captionHolder->getScaleX(), 0.9f);
    EXPECT_EQ(button->caption->getParent(), button->captionHolder.get());
    button->removeFromParent();
}

// Checks type 7 first without an icon source, then with one. The default picture is drawn at 0.8,
// while a picture from the source is drawn at its full size.
TEST_F(ButtonsTest, GiftPackIconReplacesTheDefault) {
    EXPECT_TRUE(showsFrame(ButtonGraphics::create(7)->icon.get(), "zyiyuan.png"));
    EXPECT_FLOAT_EQ(ButtonGraphics::create(7)->icon->getScale(), 0.8f);
    // The source is static and so shared by the buttons created from here on. It is asked for a
    // frame name when a button of this type is built.
    ButtonGraphics::setGiftPackIconSource([] { return std::string("video_ad_icon.png"); });
    auto offer = ButtonGraphics::create(7);
    // Cleared right after the one button that needs it, because a source left behind would change
    // type 7 in whichever test runs next. The button already built keeps the icon it was given, as
    // the checks below show.
    ButtonGraphics::setGiftPackIconSource(nullptr);
    EXPECT_TRUE(showsFrame(offer->icon.get(), "video_ad_icon.png"));
    EXPECT_FLOAT_EQ(offer->icon->getScale(), 1);
}

// The price label's currency, scale, placement and width limit depend on the button's type. One
// price, 1250, is used throughout so that the cases differ by type alone.
TEST_F(ButtonsTest, BuyButtonPricesPerType) {
    struct Case {
        int type;
        // In these cases 0 goes with the type that has the cash icon and 1 with the types that
        // have the premium icon. Types 61 and 161 get 2 and -1, so code that reads the value must
        // not take it for a plain yes or no.
        int currency;
        // The largest scale the label may have. A price too wide for its limit is shrunk below it.
        float scale;
        Vec2 position;
        // An anchor x of 1 puts the label's right edge at the position, so longer prices grow to
        // the left. Type 61 has no icon and uses 0.5, which keeps its price centred.
        Vec2 anchor;
        // The limit leaves 16 points of the touch width free. For type 49 the right edge is at 50
        // and 50 - 142 = -92, which is 16 short of the left edge at -108. For the centred type 61
        // it is simply 170 - 154 = 16. A change of button size or label position calls for a new
        // limit.
        float maxWidth;
    };
    for (const Case& c : {Case{49, 0, 0.75f, Vec2(50, 0), Vec2(1, 0.4f), 142},
                          Case{33, 1, 0.6f, Vec2(35, 0), Vec2(1, 0.4f), 112},
                          Case{61, 2, 0.5f, Vec2(0, 0), Vec2(0.5f, 0.4f), 154},
                          Case{158, 1, 0.65f, Vec2(0, 10), Vec2(1, 0.4f), 96},
                          Case{161, -1, 0.5f, Vec2(23, 0), Vec2(1, 0.4f), 100},
                          Case{51, 1, 0.5f, Vec2(25, 0), Vec2(1, 0.4f), 84}}) {
        SCOPED_TRACE(c.type);
        auto button = BuyButton::create(c.type, 1250);
        ASSERT_TRUE(button && button->priceLabel);
        EXPECT_EQ(button->currencyKind, c.currency);
        // labelScale is the type's setting and stays at full value even when the label itself has
        // been shrunk. The check further down compares the scale in use against it.
        EXPECT_FLOAT_EQ(button->labelScale, c.scale);
        EXPECT_EQ(button->priceLabel->getPosition(), c.position);
        EXPECT_EQ(button->priceLabel->getAnchorPoint(), c.anchor);
        EXPECT_FLOAT_EQ(button->priceMaxWidth, c.maxWidth);
        EXPECT_EQ(button->priceLabel->getString(), "1250");
        // The content size is taken before scaling, so it is multiplied by the label's scale to
        // get the width on screen.
        EXPECT_LE(button->priceLabel->getContentSize().width * button->priceLabel->getScale(), c.maxWidth);
        EXPECT_LE(button->priceLabel->getScale(), c.scale);
        // A new buy button plays the purchase sound and accepts presses unless told otherwise.
        EXPECT_TRUE(button->playsPurchaseSound);
        EXPECT_FALSE(button->busy);
    }
    // A negative price is shown as it stands, with its sign, and not raised to zero.
    auto negative = BuyButton::create(50, -5);
    EXPECT_EQ(negative->priceLabel->getString(), "-5");
}

// Takes one button through its modes in a row. Each step also checks that the mode before it was
// undone, so the order of the calls matters and a new mode should be added with the same care for
// what it leaves behind.
TEST_F(ButtonsTest, BuyButtonModes) {
    auto button = BuyButton::create(53, 100);
    scene->addChild(button.get());
    // Locking hides the normal button by hiding root and the price label, shows the plate, the
    // lock and the text in their place, and sets busy.
    button->setLockedUntilLevel(12);
    EXPECT_TRUE(button->busy);
    EXPECT_FALSE(button->root->isVisible());
    EXPECT_FALSE(button->priceLabel->isVisible());
    EXPECT_TRUE(button->lockPlate->isVisible());
    EXPECT_TRUE(button->lockIcon->isVisible());
    // The level is put into the translated text by formatting, so the expected string is made in
    // the same way from the same key.
    EXPECT_EQ(button->lockText->getText(),
              formatString(TextManager::getInstance()->getText("TEXT_SHOP_UNLOCKS_AT_LEVEL").c_str(), 12));
    // If the translation had no place for the number, both sides above would still agree. Looking
    // for the digits catches that.
    EXPECT_NE(button->lockText->getText().find("12"), std::string::npos);

    // Setting a price is also the way out of the locked mode: it clears busy, brings root back and
    // hides the lock plate.
    button->setPrice(50);
    EXPECT_FALSE(button->busy);
    EXPECT_TRUE(button->root->isVisible());
    EXPECT_FALSE(button->lockPlate->isVisible());
    EXPECT_EQ(button->priceLabel->getString(), "50");

    // The loader hides root and iconHolder separately and leaves the price label showing, so
    // neither of the two may depend on root's visibility alone.
    button->showLoader();
    EXPECT_TRUE(button->busy);
    EXPECT_TRUE(button->spinner->isVisible());
    EXPECT_TRUE(button->priceLabel->isVisible()); // the amount stays
    EXPECT_FALSE(button->iconHolder->isVisible());
    EXPECT_FALSE(button->root->isVisible());
    // Takes the angle before a quarter of a second passes and then asks that it has changed, which
    // shows the spinner turning without fixing its speed.
    const float angle = button->spinner->getRotation();
    run(0.25f);
    EXPECT_NE(button->spinner->getRotation(), angle);
    // Ends the busy state that showLoader began and brings root back.
    button->hideLoader();
    EXPECT_FALSE(button->busy);
    EXPECT_FALSE(button->spinner->isVisible());
    EXPECT_TRUE(button->root->isVisible());

    // Called straight from the normal price mode. It blocks the button through busy, as the lock
    // and the loader do, and shows its own text.
    button->showMaxUpgrade();
    EXPECT_TRUE(button->busy);
    EXPECT_TRUE(button->maxUpgradeText->isVisible());
    EXPECT_EQ(button->maxUpgradeText->getText(), TextManager::getInstance()->getText("TEXT_BUY_BUTTON_MAX_UPGRADE"));

    // Replaces the price with free text and makes the button usable again after the max upgrade
    // mode. The stored price drops to 0, so a caller who still needs the old amount has to keep it
    // elsewhere.
    button->setText("Free");
    EXPECT_FALSE(button->busy);
    EXPECT_FALSE(button->priceLabel->isVisible());
    EXPECT_TRUE(button->captionLabel->isVisible());
    EXPECT_EQ(button->captionLabel->getString(), "Free");
    EXPECT_EQ(button->price, 0);

    // Set by hand before a price of 0 is given. That call must leave the flag alone and still
    // write 0 into the label.
    button->noPriceMode = true;
    button->setPrice(0);
    EXPECT_TRUE(button->noPriceMode);
    EXPECT_EQ(button->priceLabel->getString(), "0");

    // The buy button's looks also cover its price label, which the plain button does not have:
    // half opacity when disabled, full when enabled.
    button->setDisabledLook();
    EXPECT_EQ(button->priceLabel->getOpacity(), 127);
    button->setEnabledLook();
    EXPECT_EQ(button->priceLabel->getOpacity(), 255);
    // Detaches the button from the scene while the local reference still holds it.
    button->removeFromParent();
}

} // namespace
} // namespace gx::test
