/*
 * Makes value nodes on the heap through one factory and lets a tween change the integer of one.
 */
#include "game/hud/DataNode.h"

#include "game/app/QMUtils.h"

std::shared_ptr<DataNode> DataNode::create() {
    return qm_node_allocator<DataNode>::create();
}

// Like the other value factories, it fills one field and leaves the rest at their defaults; a
// failed allocation comes back as null.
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

std::shared_ptr<DataNode> DataNode::createWithPoint(const gx::Vec2& value) {
    auto node = create();
    if (node) node->point = value;
    return node;
}

std::vector<std::shared_ptr<DataNode>> DataNode::nodesFromValueVector(const gx::ValueVector& values) {
    std::vector<std::shared_ptr<DataNode>> nodes;
    nodes.reserve(values.size());
    for (const gx::Value& value : values) nodes.push_back(createWithInteger(QMUtils::getIntegerValue(value)));
    return nodes;
}

// The cast drops the fraction, so a tween passing 7.9 stores 7 and -7.9 stores -7.
void DataNode::updateTweenAction(float value, const std::string& key) {
    if (key == "integer") integer = static_cast<int>(value);
}
