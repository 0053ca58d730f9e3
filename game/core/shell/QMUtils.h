#pragma once

// The game's utility functions: sprite creation, recursive cascading of
// opacity and colour, named-event listeners held by self-removing handles,
// event dispatch, string splitting and integers read from values.

#include "engine/base/Value.h"
#include "engine/math/Vec2.h"

#include <cstdarg>
#include <functional>
#include <memory>
#include <cstdint>
#include <string>
#include <vector>

namespace gx {
class EventCustom;
class EventListener;
class EventListenerCustom;
class Label;
class Node;
class Sprite;
} // namespace gx

namespace QMUtils {

// A point of `from`'s space in `to`'s space, through their nearest common
// ancestor and never through the screen: the level's play (where a gun's
// muzzle, a hand or a bait is in the level) must come out the same wherever
// the camera stands, and a trip through screen space rounds differently at
// each place of the view. Either node null: the point unchanged.
gx::Vec2 convertBetween(const gx::Node* from, const gx::Vec2& point, const gx::Node* to);

// A sprite from an image file (fromFile) or from a frame of the sprite-frame
// cache, placed, anchored and scaled; a missing file or frame gives the
// placeholder sprite (SpritePlaceholder.h). Null only without a director.
std::shared_ptr<gx::Sprite> createSprite(const std::string& name, const gx::Vec2& position, const gx::Vec2& anchor,
                                         bool fromFile, float scale);
std::shared_ptr<gx::Sprite> createSpriteWithAnchor(const std::string& name, const gx::Vec2& position,
                                                   const gx::Vec2& anchor, float scale);
std::shared_ptr<gx::Sprite> createSpriteWithScale(const std::string& name, const gx::Vec2& position, float scale);
std::shared_ptr<gx::Sprite> createSpriteAtPosition(const std::string& name, const gx::Vec2& position);
std::shared_ptr<gx::Sprite> createSpriteFromFrame(const std::string& name);

// A system-font label: no box, aligned left and top. Null when the label
// cannot be made. The buy button's plain caption is one.
std::shared_ptr<gx::Label> createSystemFontLabel(const std::string& text, const std::string& fontName, float fontSize);

// Cascading on the node and, depth first, on every descendant.
void setCascadeOpacityRecursive(gx::Node* node, bool enabled);
void setCascadeOpacityRecursiveShared(const std::shared_ptr<gx::Node>& node, bool enabled);
void setCascadeColorRecursive(gx::Node* node, bool enabled);
void setCascadeColorRecursiveShared(const std::shared_ptr<gx::Node>& node, bool enabled);

// Pauses or resumes the listeners bound to the node itself (not its children).
void setEventListenersEnabled(gx::Node* node, bool enabled);
void setEventListenersEnabledShared(const std::shared_ptr<gx::Node>& node, bool enabled);

// Registers a listener for a named event. The listener stays registered while
// any copy of the returned handle lives; the last copy unregisters it.
std::shared_ptr<gx::EventListenerCustom>
addCustomEventListenerCallWithEventCustom(const std::string& eventName,
                                          const std::function<void(gx::EventCustom*)>& callback);
std::shared_ptr<gx::EventListenerCustom> addCustomEventListenerCallWithVoid(const std::string& eventName,
                                                                            const std::function<void()>& callback);
std::shared_ptr<gx::EventListener> addEventListenerWithSceneGraphPriority(gx::EventListener* listener, gx::Node* node);
std::shared_ptr<gx::EventListener> addEventListenerWithSceneGraphPriorityShared(gx::EventListener* listener,
                                                                                const std::shared_ptr<gx::Node>& node);

// Synchronous: every listener has run when it returns.
void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

// The pieces std::getline yields: "a,,b," gives "a", "", "b"; "" gives none.
// not called in play: a toolkit helper the design lists but no screen uses
std::vector<std::string> splitString(const std::string& text, char delimiter);

// A copy of the value under key, or an empty value.
gx::Value getValueForKey(const gx::ValueMap& map, const std::string& key);

// Integers wider than 32 bits are stored as text: "LONG" and the digits.
// True for an integer value or a string starting with "LONG".
bool isIntegerValue(const gx::Value& value);
// The integer; for any string the number after its first four characters,
// read as atoi reads (the "LONG" prefix of wide numbers; saturated to the int
// range, 0 for a string of four characters or fewer); 0 for any other kind.
int getIntegerValue(const gx::Value& value);

// The whole number a value holds, as 64 bits ("LONG" texts included).
int64_t getInteger64Value(const gx::Value& value);
// The stored form of a 64-bit counter: "LONG" and its digits.
std::string longText(int64_t value);
// a + b, held to the int range.
int saturatingAdd(int a, int64_t b);

} // namespace QMUtils

// printf into a std::string through a 2048-byte buffer: longer output is cut to
// its first 2047 bytes.
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Shows or hides the shared spinning loader icon ("small_loader_icon.png") on
// the running scene.
void showSmallLoaderIcon(bool show);
