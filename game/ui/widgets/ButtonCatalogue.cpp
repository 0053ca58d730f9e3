/*
 * Holds the look of each numbered button (size, background, icons, caption) as one table and hands
 * out entries by type number. Each row is written as a chain of small setters on a builder, which
 * fills one ButtonLook; the finished looks are then copied out into a plain list. That list is
 * built once, on the first request, and is shared and unchanged from then on. Lookup goes by
 * position in the list, not by the type stored in a row, so rows must stay in type order without
 * gaps. A number outside the table gets the look of type 12.
 */
#include "game/ui/widgets/ButtonCatalogue.h"

#include <vector>

namespace {

using C = gx::Color3B;
// The colours carry no opacity; each row passes that separately. Black therefore serves both as a
// faint plate (0.1 in row 142) and as a solid one (1 in row 73).
const C kBlack{0, 0, 0};
const C kGreen{0, 150, 0};
// The rows with the cash icon (49, 50, 53, 155) stand on this green, and those with the premium
// icon on kPlutonium. Rows without a price, such as 140 and 162, use it as well, so changing it
// recolours more than price buttons.
const C kCoin{55, 170, 55};
const C kPlutonium{0, 150, 200};
const C kSlate{73, 94, 138};
const C kGold{180, 140, 30};
// Used in two roles: as a box at opacity 0.1 (rows 144, 147 to 149 and 176) and as the caption
// colour of rows 168 and 169. A new value has to suit the text as well as the plate.
const C kGrey{166, 166, 166};
const C kBrown{88, 70, 13};
// Only rows 113 to 117 use this darker green. They repeat the captions of rows 108 to 112 in the
// same order, with the large border and without shine.
const C kAreaGreen{44, 106, 44};
// Rows 132 to 135 use this colour, and rows 136 to 139 repeat their captions on black. An icon or
// caption changed in one group usually has to change in the other.
const C kDarkJewel{65, 65, 60};

// One catalogue row, written as a chain: B(type, w, h).box(...).icon(...).key(...).
struct B {
    // Starts with ButtonLook's own defaults. A setter that a row does not call leaves its fields
    // at those defaults, so changing a default in ButtonLook changes every row that relies on it.
    ButtonLook l;
    // The type is only recorded in the look. Nothing in the lookup compares it with the row's
    // position, so a wrong number here goes unnoticed.
    B(int type, float w, float h) {
        l.type = type;
        l.width = w;
        l.height = h;
    }
    // A box with the large border.
    B& box(C c, float o) {
        // The opacity is a fraction from 0 to 1, unlike the icon opacities, which run from 0 to
        // 255. The border flag is not touched here, so calling box after sbox would keep the small
        // border.
        l.background = ButtonBackground::Box;
        l.color = c;
        l.opacity = o;
        return *this;
    }
    // A box with the small border.
    B& sbox(C c, float o) {
        // Goes through box, so that the two kinds of box differ in nothing but the border flag.
        box(c, o);
        l.smallBorder = true;
        return *this;
    }
    // Rows that don't call this keep the default shine. The explicit strengths are low: 0.2 in
    // rows 13 and 14, 0.1 in the large rows 126 and 127.
    B& shine(float s) {
        l.shine = s;
        return *this;
    }
    // Stores -1, a value that cannot be confused with a real strength, where a 0 could be read as
    // one.
    B& noShine() { return shine(-1); }
    // The scale applies to the round background alone; the icon has its own. Row 160 therefore
    // passes 0.8 twice, once here and once to icon, to shrink both together.
    B& round(C c, float o, float scale = 1) {
        l.background = ButtonBackground::Round;
        l.color = c;
        l.opacity = o;
        l.roundScale = scale;
        return *this;
    }
    B& roundBig(C c, float o) {
        // round must run first because it sets the background kind too; in the opposite order the
        // button would end up with the ordinary round one. It also puts the round scale at 1.
        round(c, o);
        l.background = ButtonBackground::RoundBig;
        return *this;
    }
    // Leaves colour and opacity at their defaults. Rows 1, 47 and 107 have nothing but a size
    // besides this, while rows 104, 105, 165 and 166 show just an icon.
    B& none() {
        l.background = ButtonBackground::None;
        return *this;
    }
    // Takes no colour or opacity, so those fields stay at their defaults. Row 12, the look given
    // for unknown types, uses this background, as do rows 82 and 83.
    B& squeezer() {
        l.background = ButtonBackground::Squeezer;
        return *this;
    }
    // Offsets are measured from the button's middle: row 67 is 400 wide and puts its icon at x
    // -150, which is 50 in from the left edge. Anchor and opacity are left alone, so iconAnchor
    // and iconOpacity may stand before or after this call.
    B& icon(const char* name, float x, float y, float scale = 1) {
        l.icon.name = name;
        l.icon.position = gx::Vec2(x, y);
        l.icon.scale = scale;
        return *this;
    }
    // Affects the first icon only. In row 8 the first icon is anchored at (0, 0), while the second
    // keeps its default anchor.
    B& iconAnchor(float x, float y) {
        l.icon.anchor = gx::Vec2(x, y);
        return *this;
    }
    // Runs from 0 to 255, so the 127 of row 129 is about half. It does not carry over to the
    // second icon, which takes its own opacity in hidden.
    B& iconOpacity(uint8_t o) {
        l.icon.opacity = o;
        return *this;
    }
    // Fills the look's second icon. The rows use it for the disabled version of a currency
    // picture, for the check mark over its box, or for another variant of the first icon. Opacity
    // is 0 to 255; row 118 passes 153, which is 60 percent.
    B& hidden(const char* name, float x, float y, uint8_t opacity = 255) {
        l.secondIcon.name = name;
        l.secondIcon.position = gx::Vec2(x, y);
        // Copies the scale the first icon has at this moment, so icon has to come earlier in the
        // chain. In row 50 icon sets 0.5 and the second icon gets 0.5 too; with the calls swapped
        // it would get the default scale instead. The position is not copied and must be given
        // again.
        l.secondIcon.scale = l.icon.scale;
        l.secondIcon.opacity = opacity;
        return *this;
    }
    // The common end of key, literal and empty. The kind tells how the text is to be read, so the
    // two are set together; a second caption call in a chain replaces the first completely. Width,
    // alignment, font kind and colour are separate fields and may be set in any order.
    B& caption(ButtonCaptionKind kind, const char* text, float scale, float x, float y) {
        l.caption = kind;
        l.text = text;
        l.captionScale = scale;
        l.captionPosition = gx::Vec2(x, y);
        return *this;
    }
    // Stores the key itself and not its translation. The table is built only once, so a translated
    // text stored here would stay in the language of that first build.
    B& key(const char* text, float scale, float x = 0, float y = 0) {
        return caption(ButtonCaptionKind::TextKey, text, scale, x, y);
    }
    // The text is stored as it should appear, whatever the language. A line break in it is part of
    // the text, as in rows 29 and 95. Rows 157 and 158 contain Chinese characters, so this source
    // has to keep its encoding when edited.
    B& literal(const char* text, float scale, float x = 0, float y = 0) {
        return caption(ButtonCaptionKind::Literal, text, scale, x, y);
    }
    // Not the same as leaving the caption out: the kind, scale and position are recorded, so the
    // row still says where a text belongs and how large it is.
    B& empty(float scale, float x = 0, float y = 0) { return caption(ButtonCaptionKind::Empty, "", scale, x, y); }
    // Caption scales depend on the font they apply to. The rows that call this (64 to 67 and 72)
    // take k11Small or k11Large as their scale, and no other row does, so switch the font and the
    // scale together.
    B& kind11() {
        l.fontKind = 11;
        return *this;
    }
    // The width belongs to the caption, not the button, and is chosen to fit beside the icon. In
    // row 124 a width of 132 centred on x 22 runs from -44 to 88, which ends 12 before the right
    // edge at 100.
    B& width(float w) {
        l.captionWidth = w;
        return *this;
    }
    // With left alignment the caption starts at its x instead of being centred on it. In row 67 it
    // runs from -110 for 298 to 188, 12 short of the right edge at 200; rows 68 to 71 keep the
    // same 12. Changing a button's width means recomputing its caption width.
    B& left() {
        l.captionLeft = true;
        return *this;
    }
    // Colours the caption only; the background has its colour from box or round. Row 106 needs it
    // for black text on a bright yellow box.
    B& colour(C c) {
        l.captionColor = c;
        return *this;
    }
};

// Rows 0, 41 and 42 use this picture first and the next one as the second icon. Row 44 shows the
// second picture as its only icon.
const char* const kCatchIcon1 = "catch_zombies_button_icon_1.png";
const char* const kCatchIcon2 = "catch_zombies_button_icon_2.png";
const char* const kKioskIcon = "to_kiosk_button_icon.png";
const char* const kCash = "cash_amount_icon_currency.png";
// Goes second after kCash, at the same position, so that the picture does not jump when one
// replaces the other. The premium pair follows the same pattern except in row 156, where the two
// positions differ.
const char* const kCashOff = "cash_amount_icon_currency_disabled.png";
const char* const kPremium = "premium_amount_icon_currency.png";
const char* const kPremiumOff = "premium_amount_icon_currency_disabled.png";
// Rows 67 to 71 give this box and the check mark the same position, so that the mark lands inside
// the box. Move both together.
const char* const kCheckBg = "check_mark_bg.png";
const char* const kCheck = "check_mark.png";
// Shared by round buttons (100 and 102) and wide ones with a caption (121, 122, 124, 125), so a
// replacement picture has to suit both shapes.
const char* const kFacebook2 = "button_facebook_icon_2.png";
const char* const kTrophy = "button_icon_trophy_golden.png";

std::vector<ButtonLook> buildCatalogue() {
    // Scales for the rows with font kind 11: 12/29 is about 0.41 and 16/29 about 0.55. They land
    // near the 0.4 to 0.5 used with the default font, but are not interchangeable with it.
    const float k11Small = 12.0f / 29.0f, k11Large = 16.0f / 29.0f;
    // The row for type n must be the element at index n, here 0 to 176. A new type goes at the
    // end; a row inserted or removed in the middle would give every later type its neighbour's
    // look. Each chain returns a reference to a temporary builder, which is copied into the list
    // before that temporary ends.
    std::vector<B> rows = {
        B(0, 160, 148)
            .box(kBlack, 0.4f)
            .icon(kCatchIcon1, 0, 32)
            .hidden(kCatchIcon2, 0, 16)
            .key("TEXT_UI_BUTTON_ZOMBIES_NOT_FOUND", 0.35f, 0, -44),
        B(1, 100, 100).none(),
        B(2, 148, 148).box(kBlack, 0.2f).icon(kKioskIcon, 0, 16).key("TEXT_UI_BUTTON_GO_TO_DRIVE_THRU", 0.35f, 0, -44),
        B(3, 160, 148)
            .box(kBlack, 0.2f)
            .icon("factoryicon.png", 0, 16)
            .key("TEXT_UI_BUTTON_GO_TO_HOME_LAND", 0.35f, 0, -44),
        B(4, 88, 88).box(kBlack, 0.2f).icon("activityicon.png", 0, 0),
        B(5, 88, 88).box(kBlack, 0.2f).icon("add_currency_icon.png", 0, 2),
        // The goblet opens the zombie summons: its caption says so.
        B(6, 88, 88)
            .box(kBlack, 0.2f)
            .icon("spring_festval_specials.png", 0, 8, 0.6f)
            .key("TEXT_UI_BUTTON_SUMMON", 0.3f, 0, -30),
        B(7, 88, 88).box(kBlack, 0.2f).icon("zyiyuan.png", 0, 2, 0.8f),
        B(8, 148, 148)
            .box(kBlack, 0.2f)
            .icon("empty_general_hud.png", 0, 12)
            .iconAnchor(0, 0)
            .hidden("zombie_list_close_button.png", 0, 2)
            .empty(0.35f, 0, -44),
        B(9, 172, 86).box(kBrown, 0.4f).icon("collect_button_icon_and_text.png", 0, 2),
        B(10, 172, 116).box(kBrown, 0.4f).icon("collect_button_icon_and_text.png", 0, 14),
        B(11, 148, 148).box(kBlack, 0.2f).icon("office_button_icon.png", 0, 22).empty(0.5f, 0, -44),
        B(12, 160, 80).squeezer().empty(0.3f, 0, 14),
        B(13, 190, 80).box(kBlack, 0.2f).shine(0.2f).empty(0.3f, 0, 14),
        B(14, 190, 80).box(kBlack, 0.2f).shine(0.2f).empty(0.3f),
        B(15, 244, 140).box(kGreen, 1).empty(0.6f),
        B(16, 148, 148).box(kBlack, 0.2f).icon(kKioskIcon, 0, 16).key("TEXT_UI_BUTTON_ZOMBIE_COMPOSE", 0.35f, 0, -44),
        B(17, 88, 88).box(kBlack, 0.2f).icon("bossChallenge.png", 0, 0, 0.8f),
        B(18, 88, 88).box(kBlack, 0.2f).literal("Competition", 0.35f),
        B(19, 88, 88).box(kBlack, 0.2f).literal("Challenge", 0.35f),
        B(20, 88, 88).box(kBlack, 0.2f).literal("+1", 0.35f),
        B(21, 114, 74).sbox(kBlack, 0.2f).literal("Leagues", 0.5f),
        B(22, 114, 74).sbox(kBlack, 0.2f).literal("Leaderboard", 0.5f),
        B(23, 114, 74).sbox(kBlack, 0.2f).literal("Challenges", 0.5f),
        B(24, 140, 90).sbox(kBlack, 0.2f).literal("Skip day", 0.5f),
        B(25, 200, 120).box(kGreen, 1).key("TEXT_CHALLENGE_BUTTON_ACCEPT_CHALLENGE", 0.45f),
        B(26, 110, 90).box(kBlack, 0.2f).literal("Cancel", 0.5f),
        B(27, 200, 120).box(kGold, 1).key("TEXT_CHALLENGE_BUTTON_CLAIM_REWARD", 0.45f),
        B(28, 70, 70).round(kBlack, 0.2f).icon("change_challenge_icon.png", 0, -1),
        B(29, 110, 90).box(kBlack, 0.2f).literal("Buy\nor wait", 0.5f),
        B(30, 140, 140)
            .box(kBlack, 0.2f)
            .icon("empty_general_hud.png", 0, 16)
            .key("TEXT_EQUIPMENT_NORMAL_NAME_JETPACK", 0.4f, 0, -46),
        B(31, 76, 76).box(kBlack, 0.2f).icon("add_currency_icon.png", 0, 2),
        B(32, 160, 148)
            .box(kBlack, 0.2f)
            .icon("shop_button_icon.png", 0, 18)
            .key("TEXT_UI_BUTTON_OPEN_SHOP", 0.35f, 0, -44),
        B(33, 186, 92).sbox(kPlutonium, 1).icon(kPremium, 59, 0, 0.6f).hidden(kPremiumOff, 59, 0),
        B(34, 234, 142).box(kCoin, 1).key("TEXT_UI_BUTTON_GET_MORE_CURRENCY", 0.5f),
        B(35, 200, 92)
            .sbox(kBlack, 0.6f)
            .icon("button_facebook_icon.png", 58, 2, 0.75f)
            .key("TEXT_UI_LIKE_US_ON_FACEBOOK", 0.5f, -26, 0)
            .width(146),
        B(36, 66, 66).round(kBlack, 0.2f, 0.75f).icon("button_icon_info.png", 0, -1),
        B(37, 224, 152).box(kBlack, 0.2f).key("TEXT_UI_BUTTON_EXIT_LEVEL", 0.5f),
        B(38, 224, 152).box(kGreen, 0.8f).key("TEXT_UI_BUTTON_CONTINUE_LEVEL", 0.5f),
        B(39, 224, 152).box(kBlack, 0.2f).icon(kKioskIcon, 0, 22).key("TEXT_UI_BUTTON_GO_TO_DRIVE_THRU", 0.45f, 0, -38),
        B(40, 224, 152).box(kGreen, 1).icon(kKioskIcon, 0, 22).key("TEXT_UI_BUTTON_GO_TO_DRIVE_THRU", 0.45f, 0, -38),
        B(41, 224, 152)
            .box(kBlack, 0.2f)
            .icon(kCatchIcon1, 0, 22)
            .hidden(kCatchIcon2, 0, 16)
            .key("TEXT_UI_BUTTON_END_CATCH_MORE_ZOMBIES", 0.45f, 0, -38),
        B(42, 224, 152)
            .box(kGreen, 1)
            .icon(kCatchIcon1, 0, 22)
            .hidden(kCatchIcon2, 0, 16)
            .key("TEXT_UI_BUTTON_END_CATCH_MORE_ZOMBIES", 0.45f, 0, -38),
        B(43, 224, 152).box(kGreen, 0.8f).key("TEXT_CHALLENGE_BUTTON_CLAIM_REWARD", 0.5f),
        B(44, 244, 140).box(kGreen, 1).icon(kCatchIcon2, 0, 19).key("TEXT_UI_BUTTON_GO_CATCH_ZOMBIES", 0.45f, 0, -34),
        B(45, 244, 140).box(kGreen, 1).empty(0.5f),
        B(46, 180, 112).box(C{100, 120, 255}, 1).empty(0.6f),
        B(47, 280, 500).none(),
        B(48, 114, 74).sbox(kBlack, 0.2f).icon("shop_menu_icon.png", 0, 0),
        B(49, 216, 124).sbox(kCoin, 1).icon(kCash, 74, 0, 0.6f).hidden(kCashOff, 74, 0),
        B(50, 150, 72).sbox(kCoin, 1).icon(kCash, 45, 0, 0.5f).hidden(kCashOff, 45, 0),
        B(51, 150, 72).sbox(kPlutonium, 1).icon(kPremium, 45, 0, 0.5f).hidden(kPremiumOff, 45, 0),
        B(52, 126, 76).sbox(kPlutonium, 1).icon(kPremium, 33, 0, 0.5f).hidden(kPremiumOff, 33, 0),
        B(53, 186, 92).sbox(kCoin, 1).icon(kCash, 59, 0, 0.6f).hidden(kCashOff, 59, 0),
        B(54, 160, 92).sbox(kPlutonium, 1).icon(kPremium, 50, 0, 0.6f).hidden(kPremiumOff, 50, 0),
        B(55, 124, 74).sbox(kPlutonium, 1).icon(kPremium, 32, 0, 0.65f).hidden(kPremiumOff, 32, 0),
        B(56, 126, 56).sbox(kPlutonium, 1).icon(kPremium, 33, 0, 0.5f).hidden(kPremiumOff, 33, 0),
        B(57, 90, 56).sbox(kPlutonium, 1).icon(kPremium, 15, 0, 0.5f).hidden(kPremiumOff, 15, 0),
        B(58, 100, 48).sbox(kPlutonium, 1).icon(kPremium, 24, 0, 0.5f).hidden(kPremiumOff, 24, 0),
        B(59, 162, 110).sbox(kPlutonium, 1).icon(kPremium, 39, 0, 0.65f).hidden(kPremiumOff, 39, 0),
        B(60, 152, 73).sbox(kPlutonium, 1).icon(kPremium, 46, 0, 0.6f).hidden(kPremiumOff, 46, 0),
        B(61, 170, 80).sbox(kCoin, 1),
        B(62, 162, 110).sbox(kPlutonium, 1).icon("video_ad_icon.png", 0, 0).hidden("video_ad_icon.png", 0, 2, 191),
        B(63, 114, 74).box(kBlack, 0.2f).icon("button_icon_back.png", 0, 0),
        B(64, 260, 120).box(kSlate, 1).key("TEXT_UI_BUTTON_RESET_PROGRESS", k11Small).kind11(),
        B(65, 260, 120).box(kGreen, 1).key("TEXT_SAVE_TO_ICLOUD_TITLE", k11Small).kind11(),
        B(66, 260, 120).box(kGreen, 1).key("TEXT_LOAD_FROM_ICLOUD_TITLE", k11Small).kind11(),
        B(67, 400, 100)
            .box(kBlack, 1)
            .icon(kCheckBg, -150, 0)
            .hidden(kCheck, -150, 0)
            .empty(k11Large, -110, 0)
            .kind11()
            .width(298)
            .left(),
        B(68, 300, 68)
            .box(kBlack, 1)
            .icon(kCheckBg, -106, 0)
            .hidden(kCheck, -106, 0)
            .empty(0.4f, -70, 0)
            .width(208)
            .left(),
        B(69, 300, 68)
            .box(kBlack, 1)
            .icon(kCheckBg, -106, 0)
            .hidden(kCheck, -106, 0)
            .empty(0.4f, -70, 0)
            .width(208)
            .left(),
        B(70, 300, 68)
            .box(kBlack, 1)
            .icon(kCheckBg, -106, 0)
            .hidden(kCheck, -106, 0)
            .empty(0.4f, -70, 0)
            .width(208)
            .left(),
        B(71, 200, 68)
            .box(kBlack, 0.5f)
            .icon(kCheckBg, -56, 0)
            .hidden(kCheck, -56, 0)
            .literal(" ", 0.4f, -20, 0)
            .width(108)
            .left(),
        B(72, 232, 70).box(kSlate, 1).empty(k11Small).kind11(),
        B(73, 260, 60).box(kBlack, 1).key("TEXT_UI_BUTTON_CHANGE_LANGUAGE", 0.4f),
        B(74, 66, 66).round(kBlack, 0.85f).icon(kTrophy, 0, -1),
        B(75, 66, 66).round(kBlack, 0.2f).icon("button_icon_game_center.png", 0, -1),
        B(76, 260, 60).box(kBlack, 1).key("TEXT_UI_BUTTON_RESET_PROGRESS", 0.4f),
        B(77, 260, 60).box(kBlack, 1).key("TEXT_UI_BUTTON_ICLOUD_SETTINGS", 0.4f),
        B(78, 260, 60).box(kBlack, 1).key("TEXT_UI_REDEEM_CODE_TITLE", 0.4f),
        B(79, 260, 80).box(kSlate, 1).key("TEXT_UI_REDEEM_CODE_TITLE", 0.4f),
        B(80, 66, 66).round(kBlack, 0.2f).icon("button_icon_gp_achievements.png", 0, 2),
        B(81, 66, 66).round(kBlack, 0.2f).icon("button_icon_gp_leaderboards.png", 0, 2),
        B(82, 160, 80).squeezer().empty(0.3f, 0, 14),
        B(83, 160, 80).squeezer().empty(0.3f, 0, 14),
        B(84, 66, 66).round(kBlack, 0.8f),
        B(85, 66, 66).roundBig(kBlack, 0.8f),
        B(86, 66, 66).round(kBlack, 0.85f).icon("button_icon_zombie_cards.png", 0, 2),
        B(87, 66, 66).round(kBlack, 0.2f).icon("toggle_notifications_icon.png", 0, 2),
        B(88, 66, 66).round(kBlack, 0.2f).icon("toggle_sounds_icon.png", 0, 2),
        B(89, 66, 66).round(kBlack, 0.2f).icon("toggle_music_icon.png", 0, 2),
        B(90, 66, 66).round(kBlack, 0.2f).icon("button_icon_settings.png", 0, -1),
        B(91, 240, 150).sbox(kSlate, 1).key("TEXT_UI_BUTTON_MAIN_MENU_PLAY", 0.75f),
        B(92, 140, 100).sbox(kGreen, 1).literal("END", 0.5f),
        B(93, 140, 100).sbox(kGreen, 1).literal("MIDDLE", 0.5f),
        B(94, 140, 100).sbox(kGreen, 1).literal("INTRO", 0.5f),
        B(95, 160, 100).sbox(kSlate, 1).literal("CONTINUE\nGAME", 0.4f),
        B(96, 46, 46).box(C{255, 255, 255}, 0.5f).icon("empty_general_hud.png", 0, 2),
        B(97, 234, 142).box(kGold, 1).literal("Claim zombies", 0.5f),
        B(98, 234, 142).box(kGreen, 1).key("TEXT_UI_BUTTON_WATCH_VIDEO", 0.5f),
        B(99, 234, 142).box(kSlate, 1).key("TEXT_CHALLENGE_CHANGE_CHALLENGE_BUTTON", 0.5f),
        B(100, 66, 66).round(C{50, 50, 50}, 0.85f).icon(kFacebook2, 0, -1),
        B(101, 66, 66).round(C{50, 50, 50}, 0.85f).icon(kTrophy, 0, -1),
        B(102, 66, 66).round(C{50, 50, 50}, 0.85f).icon(kFacebook2, 0, 0),
        B(103, 66, 66).round(C{50, 50, 50}, 0.85f).icon("button_twitter_icon.png", 0, 0),
        B(104, 66, 66).none().icon("button_facebook_icon_slimy.png", 0, 0),
        B(105, 66, 66).none().icon("button_twitter_icon_slimy.png", 0, 0),
        B(106, 240, 100).sbox(C{255, 200, 0}, 0.9f).literal("MORE GAMES", 0.5f).colour(kBlack),
        B(107, 360, 400).none(),
        B(108, 200, 120).sbox(kGreen, 1).key("TEXT_WORLD_MAP_LEVEL_THEME_SWAMP", 0.4f),
        B(109, 200, 120).sbox(kGreen, 1).key("TEXT_WORLD_MAP_LEVEL_THEME_BEACH", 0.4f),
        B(110, 200, 120).sbox(kGreen, 1).key("TEXT_WORLD_MAP_LEVEL_THEME_SNOW", 0.4f),
        B(111, 200, 120).sbox(kGreen, 1).key("TEXT_WORLD_MAP_LEVEL_THEME_CITY", 0.4f),
        B(112, 200, 120).sbox(kGreen, 1).key("TEXT_WORLD_MAP_LEVEL_THEME_LAGOON", 0.4f),
        B(113, 200, 120).box(kAreaGreen, 1).noShine().key("TEXT_WORLD_MAP_LEVEL_THEME_SWAMP", 0.4f),
        B(114, 200, 120).box(kAreaGreen, 1).noShine().key("TEXT_WORLD_MAP_LEVEL_THEME_BEACH", 0.4f),
        B(115, 200, 120).box(kAreaGreen, 1).noShine().key("TEXT_WORLD_MAP_LEVEL_THEME_SNOW", 0.4f),
        B(116, 200, 120).box(kAreaGreen, 1).noShine().key("TEXT_WORLD_MAP_LEVEL_THEME_CITY", 0.4f),
        B(117, 200, 120).box(kAreaGreen, 1).noShine().key("TEXT_WORLD_MAP_LEVEL_THEME_LAGOON", 0.4f),
        B(118, 88, 88)
            .sbox(kPlutonium, 1)
            .icon("video_ad_icon.png", 0, 0, 0.75f)
            .hidden("video_ad_icon.png", 0, 2, 153)
            .key("TEXT_UI_BUTTON_WATCH_VIDEO2", 0.3f, 0, 56),
        B(119, 240, 112)
            .sbox(kGreen, 1)
            .icon("more_drones_icon.png", -78, 2)
            .key("TEXT_UI_BUTTON_GET_MORE_DRONES", 0.35f, 36, 0)
            .width(148),
        B(120, 180, 72)
            .sbox(kBlack, 0.6f)
            .icon("button_gamecenter_icon.png", -56, 0)
            .key("TEXT_UI_BUTTON_LEADERBOARD", 0.25f, 20, 0),
        B(121, 180, 72)
            .sbox(kBlack, 0.6f)
            .icon(kFacebook2, -56, 0)
            .key("TEXT_UI_BUTTON_SHARE_ON_FACEBOOK", 0.25f, 20, 0)
            .width(148),
        B(122, 166, 66)
            .sbox(kBlack, 0.6f)
            .icon(kFacebook2, -49, 0)
            .key("TEXT_UI_BUTTON_SHARE_ON_FACEBOOK", 0.25f, 22, 0)
            .width(98),
        B(123, 88, 88).box(kBlack, 0.2f),
        B(124, 200, 66)
            .sbox(kBlack, 0.6f)
            .icon(kFacebook2, -66, 0)
            .key("TEXT_FACEBOOK_CONNECT_BUTTON", 0.35f, 22, 0)
            .width(132),
        B(125, 200, 66)
            .sbox(kBlack, 0.6f)
            .icon(kFacebook2, -66, 0)
            .key("TEXT_FACEBOOK_LOG_OUT_BUTTON", 0.35f, 22, 0)
            .width(132),
        B(126, 440, 350).box(kBlack, 0.4f).shine(0.1f),
        B(127, 440, 350).box(kBlack, 0.4f).shine(0.1f),
        B(128, 224, 152).box(kGreen, 0.8f).literal("Cheat victory", 0.5f),
        B(129, 160, 148)
            .box(C{87, 87, 81}, 1)
            .icon("gameplay_end_zombie_icon_empty.png", 0, 2, 1.5f)
            .iconOpacity(127)
            .hidden("add_currency_icon.png", 40, -32),
        B(130, 150, 72).sbox(kCoin, 1),
        B(131, 150, 72).sbox(kCoin, 1),
        B(132, 150, 134)
            .box(kDarkJewel, 0.5f)
            .icon("jewel_one.png", 0, 20)
            .key("TEXT_EQUIPMENT_NORMAL_NAME_ONE", 0.45f, 0, -40),
        B(133, 150, 134)
            .sbox(kDarkJewel, 1)
            .icon("jewel_amass.png", 0, 20)
            .key("TEXT_EQUIPMENT_NORMAL_NAME_AMASS", 0.45f, 0, -40),
        B(134, 150, 134)
            .sbox(kDarkJewel, 1)
            .icon("jewel_month.png", 0, 20)
            .key("TEXT_EQUIPMENT_NORMAL_NAME_MONTH", 0.45f, 0, -40),
        B(135, 150, 134).box(kDarkJewel, 0.2f).key("TEXT_EQUIPMENT_NORMAL_NAME_SHAREB", 0.45f, 0, -40),
        B(136, 150, 134)
            .sbox(kBlack, 0.5f)
            .icon("jewel_one.png", 0, 20)
            .key("TEXT_EQUIPMENT_NORMAL_NAME_ONE", 0.45f, 0, -40),
        B(137, 150, 134)
            .sbox(kBlack, 1)
            .icon("jewel_amass.png", 0, 20)
            .key("TEXT_EQUIPMENT_NORMAL_NAME_AMASS", 0.45f, 0, -40),
        B(138, 150, 134)
            .sbox(kBlack, 1)
            .icon("jewel_month.png", 0, 20)
            .key("TEXT_EQUIPMENT_NORMAL_NAME_MONTH", 0.45f, 0, -40),
        B(139, 150, 134).box(kBlack, 1).key("TEXT_EQUIPMENT_NORMAL_NAME_SHAREB", 0.45f, 0, -40),
        B(140, 152, 73).sbox(kCoin, 1).key("TEXT_EQUIPMENT_NORMAL_NAME_GET", 0.6f),
        B(141, 152, 73).sbox(kCoin, 1).key("TEXT_EQUIPMENT_NORMAL_NAME_BUY", 0.6f),
        B(142, 152, 73).sbox(kBlack, 0.1f).key("TEXT_EQUIPMENT_NORMAL_NAME_BUY", 0.6f),
        B(143, 152, 73).sbox(kBlack, 0.1f).key("TEXT_EQUIPMENT_NORMAL_NAME_GET", 0.6f),
        B(144, 152, 73).sbox(kGrey, 0.1f).key("TEXT_EQUIPMENT_NORMAL_NAME_YETGET", 0.6f),
        B(145, 152, 73).sbox(kCoin, 1).key("TEXT_EQUIPMENT_NORMAL_NAME_SHARE", 0.6f),
        B(146, 152, 73).sbox(kCoin, 1).key("TEXT_EQUIPMENT_NORMAL_NAME_PLODE", 0.6f),
        B(147, 152, 73).sbox(kGrey, 0.1f).key("TEXT_EQUIPMENT_NORMAL_NAME_PLODE", 0.6f),
        B(148, 152, 73).sbox(kGrey, 0.1f).key("TEXT_EQUIPMENT_NORMAL_NAME_SHARE", 0.6f),
        B(149, 152, 73).sbox(kGrey, 0.1f).key("TEXT_EQUIPMENT_NORMAL_NAME_FINISH", 0.6f),
        B(150, 196, 176).box(C{87, 87, 81}, 1),
        B(151, 126, 58).sbox(C{70, 70, 66}, 1),
        B(152, 160, 80).sbox(C{70, 70, 66}, 0.1f),
        B(153, 148, 148)
            .box(kBlack, 0.2f)
            .icon("factory_hmoelvup_icon.png", 0, 18)
            .key("TEXT_BUTTON_PLANT_UPGRADE", 0.35f, 0, -44),
        B(154, 148, 148)
            .box(kBlack, 0.2f)
            .icon("shop_menu_icon.png", 0, 18)
            .key("TEXT_UI_BUTTON_OPEN_SHOP", 0.35f, 0, -44),
        B(155, 186, 92).sbox(kCoin, 1).icon(kCash, 59, 0, 0.6f).hidden(kCashOff, 59, 0),
        B(156, 88, 88)
            .sbox(kPlutonium, 1)
            .icon(kPremium, 22, 12, 0.6f)
            .hidden(kPremiumOff, 0, 2)
            .key("TEXT_BUTTON_PLANT_QUICKEN", 0.35f, 0, -18),
        B(157, 100, 48).sbox(kPlutonium, 1).literal("生产资源", 0.35f),
        B(158, 224, 152)
            .sbox(kPlutonium, 1)
            .icon(kPremium, 35, 12)
            .hidden(kPremiumOff, 35, 12)
            .literal("满血复活", 0.5f, 0, -40),
        B(159, 152, 73).sbox(kCoin, 1),
        B(160, 55, 55).round(kBlack, 0.2f, 0.8f).icon("change_challenge_icon.png", 0, 2, 0.8f),
        B(161, 186, 92).sbox(kCoin, 1).icon("resSmeltingIcon.png", 59, 0, 0.5f).hidden("resSmeltingIcon.png", 59, 0),
        B(162, 152, 73).sbox(kCoin, 1).key("TEXT_BUTTON_ZOMBIE_STRENGTHEN_CONFIRM", 0.4f),
        B(163, 152, 73).sbox(kCoin, 1).key("TEXT_BUTTON_CANCEL", 0.4f),
        B(164, 160, 148)
            .box(kGreen, 1)
            .icon("factoryicon.png", 0, 16)
            .key("TEXT_UI_BUTTON_GO_TO_HOME_LAND", 0.35f, 0, -44),
        B(165, 244, 80).none().icon("zjustbuy.png", 0, 2),
        B(166, 244, 80).none().icon("zjusttopup.png", 0, 2),
        B(167, 160, 80).sbox(kCoin, 1).key("TEXT_EQUIPMENT_NORMAL_NAME_GET", 0.45f),
        B(168, 160, 80).sbox(kBlack, 0.1f).key("TEXT_EQUIPMENT_NORMAL_NAME_GET", 0.45f).colour(kGrey),
        B(169, 160, 80).sbox(kBlack, 0.1f).key("TEXT_EQUIPMENT_NORMAL_NAME_YETGET", 0.45f).colour(kGrey),
        B(170, 125, 60).sbox(kCoin, 1).key("TEXT_EQUIPMENT_NORMAL_NAME_GET", 0.4f),
        B(171, 160, 80).sbox(kCoin, 1).key("TEXT_LIST", 0.45f),
        B(172, 200, 60).box(kBlack, 1).key("TEXT_EXIT_GAME", 0.4f),
        B(173, 160, 148).box(kBlack, 0.4f).icon("black_maket_icon.png", 0, 16).key("TEXT_BLACK_MAKET", 0.35f, 0, -44),
        B(174, 100, 50).box(kPlutonium, 1),
        B(175, 118, 57).sbox(kCoin, 1),
        B(176, 118, 57).sbox(kGrey, 0.1f).key("TEXT_BALCK_MARKET_YET_BUY", 0.3f),
    };
    // Only the finished looks are kept. The builders, with their setters, are dropped when this
    // function returns. The copy keeps the order, on which the lookup depends.
    std::vector<ButtonLook> looks;
    looks.reserve(rows.size());
    for (auto& row : rows) looks.push_back(row.l);
    return looks;
}

const std::vector<ButtonLook>& catalogue() {
    // A function-local static is initialised on the first call and just once, even when several
    // threads arrive together. As the list is const and never grows, references to its elements
    // stay valid until the program shuts down.
    static const std::vector<ButtonLook> looks = buildCatalogue();
    return looks;
}

} // namespace

// The range includes 0 and excludes kButtonTypeCount itself. The constant is kept apart from the
// table, so adding a row means raising it too; otherwise the new type counts as unlisted.
bool isListedButtonType(int type) {
    return type >= 0 && type < kButtonTypeCount;
}

// Returns a reference into the shared list, so a caller that wants a variation has to change its
// own copy.
const ButtonLook& buttonLookForType(int type) {
    const auto& looks = catalogue();
    // The range test comes first, so a negative number never reaches the index. The second test
    // covers a kButtonTypeCount larger than the number of rows; the cast keeps that comparison
    // between signed numbers. Type -1, for example, yields row 12, whose type field then reads 12
    // and not the number asked for. The table must keep at least 13 rows for this fallback to
    // exist.
    if (!isListedButtonType(type) || type >= static_cast<int>(looks.size())) return looks[12];
    return looks[type];
}
