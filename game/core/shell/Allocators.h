#pragma once

// How the game makes and holds its objects.
//
// Engine objects are reference counted; the game holds them through
// std::shared_ptr instead, each pointer owning exactly one engine reference of
// its own that its deleter gives back. A node may outlive its last shared
// pointer while a parent or a running action holds it, and a shared pointer
// keeps a removed node alive.
//
//   class Popup : public QMBase<gx::Node> { ... bool init() override; };
//   std::shared_ptr<Popup> p = qm_node_allocator<Popup>::create();   // null when init fails
//   std::shared_ptr<gx::Sprite> s = qm_node_allocator<gx::Sprite>::hold(gx::Sprite::create("a.png"));
//
// Singletons and shared records that are not engine objects are made with
// std::make_shared of qm_managed_allocator<T>, which reaches T's constructor.

#include "engine/scene/Node.h"

#include <memory>
#include <new>
#include <utility>

template <class T>
class qm_node_allocator : public T {
public:
    template <class... Args>
    explicit qm_node_allocator(Args&&... args) : T(std::forward<Args>(args)...) {}

    // Owns `object` without adding a reference: the deleter releases once.
    // When the control block cannot be made the object is released before
    // the failure propagates.
    static std::shared_ptr<T> wrap(T* object) {
        try {
            return std::shared_ptr<T>(object, [](T* p) {
                if (p) p->release();
            });
        } catch (...) {
            if (object) object->release();
            throw;
        }
    }

    // An engine object handed out autoreleased by an engine factory: the
    // shared pointer takes a reference of its own. Null stays null.
    static std::shared_ptr<T> hold(T* object) {
        if (!object) return nullptr;
        std::shared_ptr<T> held = wrap(object);
        object->retain();
        return held;
    }

    // The creation steps of every game class: construct (count 1), wrap,
    // retain (count 2), autorelease (the creator's reference goes after the
    // frame), then init. A failed init drops the pointer and yields null; the
    // pending autorelease deletes the object after the frame.
    template <class... Args>
    static std::shared_ptr<T> create(Args&&... args) {
        auto* object = new (std::nothrow) qm_node_allocator<T>(std::forward<Args>(args)...);
        if (!object) return nullptr;
        std::shared_ptr<T> held = wrap(object);
        object->retain();
        object->autorelease();
        if (!held->init()) return nullptr;
        return held;
    }
};

template <class T>
class qm_managed_allocator : public T {
public:
    template <class... Args>
    explicit qm_managed_allocator(Args&&... args) : T(std::forward<Args>(args)...) {}

    template <class... Args>
    static std::shared_ptr<T> make(Args&&... args) {
        return std::make_shared<qm_managed_allocator<T>>(std::forward<Args>(args)...);
    }
};

// The base of game node classes over gx::Node or gx::Sprite. It adds no
// virtual operation; addChild of a shared pointer adds the raw node, and the
// parent's child list then holds an engine reference of its own.
template <class Base>
class QMBase : public Base {
public:
    using Base::addChild;
    void addChild(gx::Node* child) override { Base::addChild(child); }
    void addChild(gx::Node* child, int localZOrder) override { Base::addChild(child, localZOrder); }
    template <class N>
    void addChild(const std::shared_ptr<N>& child) {
        Base::addChild(child.get());
    }
    template <class N>
    void addChild(const std::shared_ptr<N>& child, int localZOrder) {
        Base::addChild(child.get(), localZOrder);
    }
};

// A pair of whole numbers (bounds in the game data tables).
struct IntRange {
    int first = 0;
    int second = 0;
    IntRange() = default;
    IntRange(int a, int b) : first(a), second(b) {}
    explicit IntRange(int both) : first(both), second(both) {}
};
