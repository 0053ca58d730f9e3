#pragma once

// A small reference-counted carrier of values (points, a rectangle, a flag,
// two integers, a float and a pointer to an object it stands for), so that
// such values can live in node lists, ride on events and be tweened: an
// ActionTween with the key "integer" drives the integer.

#include "engine/actions/ActionTween.h"
#include "engine/base/Value.h"
#include "engine/math/Geometry.h"
#include "engine/scene/Node.h"
#include "game/core/shell/Allocators.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class DataNode : public QMBase<gx::Node>, public gx::ActionTweenDelegate {
public:
    static std::shared_ptr<DataNode> create();
    // not called in play: the homeland keeps its page offsets as plain floats
    static std::shared_ptr<DataNode> createWithFloat(float value);
    static std::shared_ptr<DataNode> createWithInteger(int value);
    static std::shared_ptr<DataNode> createWithPoint(const gx::Vec2& point);
    // One node per element, each holding the element as an integer.
    // not called in play: no screen turns a list of numbers into nodes
    static std::vector<std::shared_ptr<DataNode>> nodesFromValueVector(const gx::ValueVector& values);

    // "integer": the integer takes the value truncated toward zero; other
    // keys are ignored.
    void updateTweenAction(float value, const std::string& key) override;

    void* object = nullptr; // not owned: the users keep it alive while listed
    gx::Vec2 point;
    std::array<gx::Vec2, 4> points{};
    gx::Rect rect;
    bool flag = false;
    int integer = 0;
    int secondInteger = 0;
    float floatValue = 0.0f;
};
