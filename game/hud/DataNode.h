#pragma once

// A small node that carries values: a point and four more, a rectangle, a
// flag, two integers, a float and a borrowed pointer. Kept in node lists, as
// user data or in vectors of shared pointers; an ActionTween with the key
// "integer" rolls its integer (how counters count from one number to another).

#include "engine/actions/ActionTween.h"
#include "engine/base/Value.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"
#include "game/app/Allocators.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class DataNode : public QMBase<gx::Node>, public gx::ActionTweenDelegate {
public:
    static std::shared_ptr<DataNode> create();
    static std::shared_ptr<DataNode> createWithFloat(float value);
    static std::shared_ptr<DataNode> createWithInteger(int value);
    static std::shared_ptr<DataNode> createWithPoint(const gx::Vec2& value);
    // One node per element, its integer read from the element.
    static std::vector<std::shared_ptr<DataNode>> nodesFromValueVector(const gx::ValueVector& values);

    // "integer" stores the value truncated toward zero; other keys are ignored.
    void updateTweenAction(float value, const std::string& key) override;

    // Not owned: the user that sets it keeps the object alive.
    void* object = nullptr;
    gx::Vec2 point;
    std::array<gx::Vec2, 4> points{};
    gx::Rect rect;
    bool flag = false;
    int integer = 0;
    int secondInteger = 0;
    float floatValue = 0;
};
