/*
 * Creates and clones the placement data of widgets. Cloning is written once, in the base class:
 * clone asks the virtual createCloneInstance for an object of the right class and then has the
 * virtual copyProperties fill it, so a subclass with fields of its own has to override both.
 */
#include "engine/ui/LayoutParameter.h"

#include <new>

namespace gx {
namespace ui {

namespace {
template <class T>
T* makeParameterAutoreleased(T* object) {
    return autoreleasedOrNull(object, object != nullptr);
}
} // namespace

LayoutParameter* LayoutParameter::create() {
    return makeParameterAutoreleased(new (std::nothrow) LayoutParameter());
}

LayoutParameter* LayoutParameter::createCloneInstance() {
    return create();
}

void LayoutParameter::copyProperties(LayoutParameter* model) {
    // A null model leaves the margin as it was.
    if (model) _margin = model->_margin;
}

LayoutParameter* LayoutParameter::clone() {
    LayoutParameter* copy = createCloneInstance();
    if (copy) copy->copyProperties(this);
    return copy;
}

LinearLayoutParameter* LinearLayoutParameter::create() {
    return makeParameterAutoreleased(new (std::nothrow) LinearLayoutParameter());
}

LayoutParameter* LinearLayoutParameter::createCloneInstance() {
    return create();
}

void LinearLayoutParameter::copyProperties(LayoutParameter* model) {
    LayoutParameter::copyProperties(model);
    // A model of another parameter type fails the cast and passes on its margin only.
    if (auto* linear = dynamic_cast<LinearLayoutParameter*>(model)) _linearGravity = linear->_linearGravity;
}

RelativeLayoutParameter* RelativeLayoutParameter::create() {
    return makeParameterAutoreleased(new (std::nothrow) RelativeLayoutParameter());
}

LayoutParameter* RelativeLayoutParameter::createCloneInstance() {
    return create();
}

void RelativeLayoutParameter::copyProperties(LayoutParameter* model) {
    LayoutParameter::copyProperties(model);
    // _put is not copied: it is the progress of a layout run, and a clone starts as not placed.
    if (auto* relative = dynamic_cast<RelativeLayoutParameter*>(model)) {
        _relativeAlign = relative->_relativeAlign;
        _relativeLayoutName = relative->_relativeLayoutName;
        _relativeWidgetName = relative->_relativeWidgetName;
    }
}

} // namespace ui
} // namespace gx
