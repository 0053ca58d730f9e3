/*
 * Builds nodes that carry a single value and lets a tween drive their integer. Every factory
 * starts from create() and sets one field, so the other fields keep their defaults, and a null
 * from create() is passed on to the caller.
 */
#include "game/ui/widgets/DataNode.h"

#include "game/core/shell/QMUtils.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<DataNode> DataNode::create() {
    return qm_node_allocator<DataNode>::create();
}

std::shared_ptr<DataNode> DataNode::createWithFloat(float value) {
    auto node = create();
    if (node) node->floatValue = value;
    return node;
}

std::shared_ptr<DataNode> DataNode::createWithInteger(int value) {
    auto node = create();
    if (node) node->integer = value;
    return node;
}

std::shared_ptr<DataNode> DataNode::createWithPoint(const gx::Vec2& p) {
    auto node = create();
    if (node) node->point = p;
    return node;
}

std::vector<std::shared_ptr<DataNode>> DataNode::nodesFromValueVector(const gx::ValueVector& values) {
    std::vector<std::shared_ptr<DataNode>> nodes;
    nodes.reserve(values.size());
    // A node that could not be created still goes in as null, so the result keeps the length and
    // order of the input.
    for (const gx::Value& value : values) nodes.push_back(createWithInteger(QMUtils::getIntegerValue(value)));
    return nodes;
}

void DataNode::updateTweenAction(float value, const std::string& key) {
    // NaN has to stop here: the min and max below would turn it into 2147483647.
    if (key != "integer" || std::isnan(value)) return;
    // Held to the int range: a cast of a float beyond it is undefined.
    const double held = std::max(-2147483648.0, std::min(2147483647.0, static_cast<double>(value)));
    // The limits are doubles because a float cannot hold 2147483647 and would round it up to
    // 2147483648, outside int.
    integer = static_cast<int>(held);
}
