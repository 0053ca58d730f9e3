// The object factory: classes register by name through static type records; the first record of
// a name stays; the registered function makes the object.

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/ObjectFactory.h"
#include "engine/base/Ref.h"

namespace gx::test {
namespace {

// The kind tells which of the functions below made the object.
class Widget : public Ref {
public:
    int kind = 0;
};

// The object goes to the current autorelease pool, so whoever asked for it must not release it.
Ref* makeFirst() {
    auto* w = new Widget();
    w->kind = 1;
    w->autorelease();
    return w;
}

Ref* makeSecond() {
    auto* w = new Widget();
    w->kind = 2;
    w->autorelease();
    return w;
}

Ref* failing() {
    return nullptr;
}

// Registered during static initialisation, as widget classes do.
const ObjectFactory::TInfo kStaticRecord("FactoryTestStatic", &makeFirst);

TEST(ObjectFactory, RecordsRegisterByNameAndTheFirstOfANameStays) {
    ObjectFactory* factory = ObjectFactory::getInstance();
    ASSERT_EQ(factory, ObjectFactory::getInstance());
    EXPECT_TRUE(factory->isRegistered("FactoryTestStatic"));
    EXPECT_EQ(kStaticRecord._class, "FactoryTestStatic");
    // After construction the record still has its name but holds no function; creation goes
    // through the factory.
    EXPECT_FALSE(static_cast<bool>(kStaticRecord._func));

    const size_t before = factory->getTypeCount();
    ObjectFactory::TInfo first("FactoryTestTwice", &makeFirst);
    ObjectFactory::TInfo second("FactoryTestTwice", &makeSecond);
    // Two records with one name add a single type, and the kind of 1 below shows that the later
    // function did not replace the earlier.
    EXPECT_EQ(factory->getTypeCount(), before + 1);

    auto* made = static_cast<Widget*>(factory->createObject("FactoryTestTwice"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->kind, 1);
    EXPECT_EQ(factory->createObject("FactoryTestUnknown"), nullptr);

    // A registered function may return null, and createObject() passes that on, just as for an
    // unknown name.
    ObjectFactory::TInfo broken("FactoryTestFailing", &failing);
    EXPECT_EQ(factory->createObject("FactoryTestFailing"), nullptr);
    // Frees the autoreleased widgets, so made must not be used after this.
    PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(ObjectFactory, TheFactoryKeepsItsCopyAfterTheRecordGoes) {
    { ObjectFactory::TInfo record("FactoryTestScoped", &makeSecond); }
    // The record is already destroyed here, so creation must not reach back into it.
    auto* made = static_cast<Widget*>(ObjectFactory::getInstance()->createObject("FactoryTestScoped"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->kind, 2);
    PoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace
} // namespace gx::test
