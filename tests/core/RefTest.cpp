/*
 * Checks the life of reference-counted objects, from plain retain and release through autorelease
 * pools to the owners gxArray, Vector and RefPtr. Probes write their names into a log as they die,
 * so comparing the log shows which objects went and in what order. A new object starts with a
 * count of 1, and that creation reference has to be released, adopted or handed to a pool. Several
 * tests hook a probe's destructor to look at a container or pool in the middle of a removal, which
 * is where the order of its internal steps shows.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/GxArray.h"
#include "engine/base/LiveObjects.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vector.h"

namespace gx {
namespace {

// Records its destruction (by name) and can run a callback from its
// destructor, the way engine objects release or autorelease others.
class Probe : public Ref {
public:
    // The log may be null, for probes made outside the fixture.
    Probe(std::vector<std::string>* log, std::string name) : _log(log), _name(std::move(name)) {}
    ~Probe() override {
        // The callback runs before the name is logged, so anything it destroys is logged ahead of
        // this probe.
        if (_onDestroy) _onDestroy();
        if (_log) _log->push_back(_name);
    }
    // Runs inside the destructor, so it may look this object up by address but must not retain or
    // release it.
    std::function<void()> _onDestroy;

private:
    std::vector<std::string>* _log;
    std::string _name;
};

class RefTest : public ::testing::Test {
protected:
    // Probes keep a pointer to this vector, so it has to outlive the ones made through make().
    std::vector<std::string> destroyed;
    // The caller gets the creation reference and must give it up in some way.
    Probe* make(const std::string& name) { return new Probe(&destroyed, name); }
};

TEST(RefIdTest, FirstObjectOfTheProcessHasIdOne) {
    // Runs in a fresh copy of the program, so no other object came first.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style starts the test program anew for this statement, which is what makes
    // the ids begin at 1. The block has to end the process itself, and its exit code carries the
    // verdict back.
    EXPECT_EXIT(
        {
            Probe* first = new Probe(nullptr, "first");
            Probe* second = new Probe(nullptr, "second");
            const bool ok = first->getObjectId() == 1 && second->getObjectId() == 2;
            first->release();
            second->release();
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(RefTest, IdsGrowByOneAndAreNeverReused) {
    Probe* a = make("a");
    const std::uint32_t firstId = a->getObjectId();
    a->release();
    Probe* b = make("b");
    // Holds only if no other Ref is made in between. The memory of a may well be reused for b, but
    // its id must not be.
    EXPECT_EQ(b->getObjectId(), firstId + 1);
    EXPECT_EQ(Ref::getLastObjectId(), b->getObjectId());
    // This one lives on the stack and ends with its scope, so it must not be released or
    // autoreleased. Its id is the next after b's, firstId + 2.
    Probe copy(*b); // a copy is a new object with a count of its own
    EXPECT_EQ(copy.getObjectId(), firstId + 2);
    EXPECT_EQ(copy.getReferenceCount(), 1u);
    EXPECT_EQ(b->getScriptId(), 0);
    b->release();
}

TEST_F(RefTest, ReleaseDeletesAtZero) {
    Probe* a = make("a");
    EXPECT_EQ(a->getReferenceCount(), 1u);
    a->retain();
    EXPECT_EQ(a->getReferenceCount(), 2u);
    a->release();
    EXPECT_TRUE(destroyed.empty());
    a->release();
    // One entry also shows that the destructor ran exactly once.
    EXPECT_EQ(destroyed, std::vector<std::string>{"a"});
}

TEST_F(RefTest, ScriptHookSeesEveryDestruction) {
    static int calls;
    // The static keeps its value if the test is repeated in one process, so it is reset here.
    calls = 0;
    Ref::setScriptHook([](Ref*) { ++calls; });
    make("a")->release();
    // The hook is shared by the whole process and has to be removed, or it would go on counting in
    // later tests. Destroying b afterwards shows that it is gone.
    Ref::setScriptHook(nullptr);
    make("b")->release();
    EXPECT_EQ(calls, 1);
}

// The leak check's record: what was made while it was on and is still alive,
// oldest first, by its own type's name; nothing from before it started, and
// a new start forgets the last record.
TEST_F(RefTest, LiveObjectsRecordWhatWasMadeSinceTheStartAndIsStillAlive) {
    Probe* before = make("before");
    LiveObjects::setRecording(true);
    Probe* kept = make("kept");
    make("gone")->release();
    Probe* second = make("second");
    EXPECT_TRUE(LiveObjects::isRecording());
    // The object called gone has left the record by itself when it died, and before was made too
    // early to enter it.
    EXPECT_EQ(LiveObjects::recorded(), (std::vector<Ref*>{kept, second}));
    EXPECT_EQ(LiveObjects::typeName(kept), "gx::(anonymous namespace)::Probe");
    second->release();
    EXPECT_EQ(LiveObjects::recorded(), std::vector<Ref*>{kept});
    LiveObjects::setRecording(true);
    EXPECT_TRUE(LiveObjects::recorded().empty());
    Probe* late = make("late");
    LiveObjects::setRecording(false);
    EXPECT_FALSE(LiveObjects::isRecording());
    // Stopping also empties the record, although late and kept are still alive.
    EXPECT_TRUE(LiveObjects::recorded().empty());
    make("unrecorded")->release();
    // These two were recorded once and die while recording is off, which must work like any other
    // release.
    late->release();
    kept->release();
    before->release();
}

class PoolTest : public RefTest {
protected:
    // As a member of the derived fixture it is destroyed before the log in the base, so probes
    // still in it at the end write their names into a living vector.
    AutoreleasePool pool{"test pool"}; // current while the test runs
};

TEST_F(PoolTest, LocalPoolBecomesCurrentAndAutoreleaseReturnsTheObject) {
    EXPECT_EQ(PoolManager::getInstance()->getCurrentPool(), &pool);
    EXPECT_EQ(pool.getName(), "test pool");
    Probe* a = make("a");
    EXPECT_EQ(a->autorelease(), a);
    // Autorelease does not raise the count: the creation reference now belongs to the pool, which
    // gives it back when cleared.
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_TRUE(pool.contains(a));
    EXPECT_TRUE(PoolManager::getInstance()->isObjectInPools(a));
}

TEST_F(PoolTest, ClearReleasesInInsertionOrder) {
    make("a")->autorelease();
    make("b")->autorelease();
    make("c")->autorelease();
    pool.clear();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(pool.getObjectCount(), 0u);
}

TEST_F(PoolTest, RetainedObjectSurvivesAClearWithCountOne) {
    Probe* a = make("a");
    a->autorelease();
    // The count is now 2, one for the pool and one for this test. The clear takes the pool's share
    // and leaves 1.
    a->retain();
    pool.clear();
    EXPECT_TRUE(destroyed.empty());
    EXPECT_EQ(a->getReferenceCount(), 1u);
    a->release();
    EXPECT_EQ(destroyed.size(), 1u);
}

TEST_F(PoolTest, ObjectAutoreleasedTwiceIsReleasedTwice) {
    Probe* a = make("a");
    // Two entries in the pool need two references to give back. Without this retain the second
    // release would reach an object already deleted.
    a->retain();
    a->autorelease();
    a->autorelease();
    EXPECT_EQ(pool.getObjectCount(), 2u);
    pool.clear();
    EXPECT_EQ(destroyed, std::vector<std::string>{"a"});
}

TEST_F(PoolTest, ObjectAutoreleasedDuringClearWaitsForTheNextClear) {
    Probe* late = make("late");
    Probe* early = make("early");
    // The clear of the pool destroys early, whose destructor then adds late to the same pool. The
    // pool must keep such newcomers apart from the batch it is releasing, so the addition cannot
    // upset its walk.
    early->_onDestroy = [late] { late->autorelease(); };
    early->autorelease();
    pool.clear();
    EXPECT_EQ(destroyed, std::vector<std::string>{"early"});
    EXPECT_TRUE(pool.contains(late));
    pool.clear();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"early", "late"}));
}

TEST_F(PoolTest, ClearingAnEmptyPoolDoesNothing) {
    pool.clear();
    EXPECT_EQ(pool.getObjectCount(), 0u);
    EXPECT_TRUE(destroyed.empty());
}

TEST_F(RefTest, DestroyedPoolReleasesEvenWhatItsLastClearAutoreleased) {
    {
        // Unlike in the test above, no later clear will come, so the pool's destructor has to go
        // on until nothing new has been added. Otherwise late would never be released.
        AutoreleasePool local("local");
        Probe* late = make("late");
        Probe* early = make("early");
        early->_onDestroy = [late] { late->autorelease(); };
        early->autorelease();
    }
    EXPECT_EQ(destroyed, (std::vector<std::string>{"early", "late"}));
}

TEST_F(RefTest, PoolsStackAndUnstack) {
    AutoreleasePool* outer = PoolManager::getInstance()->getCurrentPool();
    const std::size_t depth = PoolManager::getInstance()->getPoolCount();
    // Constructing a pool makes it the current one, so b ends up on top of a.
    auto* a = new AutoreleasePool("a");
    auto* b = new AutoreleasePool("b");
    EXPECT_EQ(PoolManager::getInstance()->getCurrentPool(), b);
    make("in a")->autorelease(); // goes to b, the top
    // Deleting out of order must not leave a dangling entry.
    delete a;
    EXPECT_EQ(PoolManager::getInstance()->getCurrentPool(), b);
    // The object named "in a" went to b, so deleting a must not touch it.
    EXPECT_TRUE(destroyed.empty());
    delete b;
    EXPECT_EQ(destroyed, std::vector<std::string>{"in a"});
    EXPECT_EQ(PoolManager::getInstance()->getCurrentPool(), outer);
    EXPECT_EQ(PoolManager::getInstance()->getPoolCount(), depth);
}

TEST_F(RefTest, DestroyingTheManagerReleasesTopPoolFirstAndARestartWorks) {
    // Empties the bottom pool first, so that nothing left from earlier disturbs the order being
    // checked.
    PoolManager::getInstance()->getCurrentPool()->clear();
    make("bottom")->autorelease();
    new AutoreleasePool("extra"); // owned by the manager from now on
    make("top")->autorelease();
    PoolManager::destroyInstance();
    // The extra pool holds top and goes first, followed by the pool beneath it.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"top", "bottom"}));

    // Asking for the instance again builds a new manager with a default pool. Pointers to the old
    // manager or its pools are dead by now.
    PoolManager* manager = PoolManager::getInstance();
    ASSERT_EQ(manager->getPoolCount(), 1u);
    EXPECT_EQ(manager->getCurrentPool()->getName(), "gx autorelease pool");
    make("again")->autorelease();
    manager->getCurrentPool()->clear();
    EXPECT_EQ(destroyed.back(), "again");
}

// --- gxArray ---------------------------------------------------------------

class GxArrayTest : public RefTest {
protected:
    // Also runs when a test has left the array null, so freeing has to accept that.
    void TearDown() override { gxArrayFree(array); }
    gxArray* array = nullptr;
};

// A capacity of 0 becomes 7, and growth doubles until the request fits. Seven elements plus 1 need
// 8, so 7 becomes 14; plus 8 they need 15, so it doubles twice to 28. Ten slots already hold 2 +
// 8, so nothing changes.
TEST_F(GxArrayTest, CapacityRules) {
    struct Case {
        std::int64_t initial;
        int filled;
        std::int64_t extra;
        std::int64_t expectedMax;
    };
    const Case cases[] = {{0, 0, 0, 7}, {3, 0, 0, 3}, {0, 7, 1, 14}, {0, 7, 8, 28}, {0, 7, 10, 28}, {10, 2, 8, 10}};
    for (const Case& c : cases) {
        gxArray* a = gxArrayNew(c.initial);
        ASSERT_NE(a, nullptr);
        std::vector<Probe*> held;
        for (int i = 0; i < c.filled; ++i) {
            held.push_back(make("x"));
            gxArrayAppendObject(a, held.back());
            held.back()->release(); // the array holds the only reference
        }
        EXPECT_TRUE(gxArrayEnsureExtraCapacity(a, c.extra));
        EXPECT_EQ(a->max, c.expectedMax) << "initial " << c.initial << " filled " << c.filled << " extra " << c.extra;
        EXPECT_EQ(a->num, c.filled);
        gxArrayFree(a);
        // Freeing also clears the caller's variable, so it cannot be used by mistake afterwards.
        EXPECT_EQ(a, nullptr);
        EXPECT_EQ(destroyed.size(), static_cast<std::size_t>(c.filled));
        destroyed.clear();
    }
}

TEST_F(GxArrayTest, AppendRetainsAndRemovalKeepsOrder) {
    array = gxArrayNew(4);
    Probe* a = make("a");
    Probe* b = make("b");
    Probe* c = make("c");
    for (Probe* p : {a, b, c}) {
        gxArrayAppendObject(array, p);
        EXPECT_EQ(p->getReferenceCount(), 2u);
        // The array now holds the last reference, so the next removal with the release flag
        // destroys the object.
        p->release();
    }
    EXPECT_EQ(gxArrayGetIndexOfObject(array, c), 2);
    gxArrayRemoveObjectAtIndex(array, 0, true);
    EXPECT_EQ(destroyed, std::vector<std::string>{"a"});
    ASSERT_EQ(array->num, 2);
    EXPECT_EQ(array->arr[0], b);
    EXPECT_EQ(array->arr[1], c);
    // The object a is deleted by now; its pointer serves merely as an address to look for and must
    // not be followed.
    EXPECT_FALSE(gxArrayContainsObject(array, a));
    EXPECT_EQ(gxArrayGetIndexOfObject(array, a), -1);

    // Without the release flag the caller keeps the reference.
    gxArrayRemoveObjectAtIndex(array, 1, false);
    EXPECT_EQ(array->num, 1);
    EXPECT_EQ(c->getReferenceCount(), 1u);
    c->release();

    // Out-of-range indices change nothing.
    gxArrayRemoveObjectAtIndex(array, 5, true);
    gxArrayRemoveObjectAtIndex(array, -1, true);
    EXPECT_EQ(array->num, 1);
    EXPECT_EQ(b->getReferenceCount(), 1u);
}

TEST_F(GxArrayTest, RemoveAllReleasesLastToFirstAndKeepsCapacity) {
    array = gxArrayNew(5);
    for (const char* name : {"a", "b", "c"}) {
        Probe* p = make(name);
        gxArrayAppendObject(array, p);
        p->release();
    }
    gxArrayRemoveAllObjects(array);
    // Last to first, the reverse of the order in which a pool releases its objects.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(array->num, 0);
    EXPECT_EQ(array->max, 5);
}

TEST_F(GxArrayTest, AppendToAFullArrayGrowsInsteadOfOverflowing) {
    array = gxArrayNew(2);
    std::vector<Probe*> probes;
    for (int i = 0; i < 5; ++i) {
        probes.push_back(make(std::to_string(i)));
        EXPECT_TRUE(gxArrayAppendObject(array, probes.back()));
        probes.back()->release();
    }
    EXPECT_EQ(array->num, 5);
    // The third append doubles 2 to 4 and the fifth doubles 4 to 8.
    EXPECT_EQ(array->max, 8);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(array->arr[i], probes[i]);
}

TEST_F(GxArrayTest, RemovedObjectSeesAConsistentArrayFromItsDestructor) {
    array = gxArrayNew(4);
    Probe* a = make("a");
    Probe* b = make("b");
    gxArray* seen = array;
    // Both start with values that no correct answer gives, -1 being already the index for "not
    // found", so a callback that never ran would be noticed.
    std::int64_t numSeen = -1;
    std::int64_t indexOfB = -2;
    a->_onDestroy = [&] {
        numSeen = seen->num;
        indexOfB = gxArrayGetIndexOfObject(seen, b);
    };
    gxArrayAppendObject(array, a);
    gxArrayAppendObject(array, b);
    a->release();
    b->release();
    gxArrayRemoveObject(array, a);
    // The object must be out of the array, and b moved up to index 0, before its reference is
    // released. Otherwise its destructor would find itself still listed.
    EXPECT_EQ(numSeen, 1);
    EXPECT_EQ(indexOfB, 0);
}

// --- gx::Vector ------------------------------------------------------------

class VectorTest : public RefTest {
protected:
    // The test keeps a reference of its own to each probe until TearDown, so a count is 1 plus the
    // places held in containers, and the pointers stay valid after a removal.
    void SetUp() override {
        a = make("a");
        b = make("b");
        c = make("c");
    }
    void TearDown() override {
        for (Probe* p : {a, b, c}) p->release();
    }
    Probe* a = nullptr;
    Probe* b = nullptr;
    Probe* c = nullptr;
};

TEST_F(VectorTest, InsertRetainsAndRemovalReleases) {
    Vector<Probe*> v;
    v.pushBack(a);
    v.pushBack(c);
    v.insert(1, b);
    v.pushBack(nullptr); // ignored
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v.at(0), a);
    EXPECT_EQ(v.at(1), b);
    EXPECT_EQ(v.at(2), c);
    // Reading past the end gives null instead of failing, so callers must be ready for that.
    EXPECT_EQ(v.at(3), nullptr);
    EXPECT_EQ(v.front(), a);
    EXPECT_EQ(v.back(), c);
    for (Probe* p : {a, b, c}) EXPECT_EQ(p->getReferenceCount(), 2u);

    // The cast selects the overload that takes an index.
    v.erase(std::size_t(0)); // by index
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_EQ(v.at(0), b);
    // Erasing returns the position after the removed element, so a loop can go on from there.
    auto next = v.erase(v.find(b)); // by iterator
    EXPECT_EQ(*next, c);
    EXPECT_EQ(b->getReferenceCount(), 1u);
    v.eraseObject(c);
    EXPECT_EQ(c->getReferenceCount(), 1u);
    EXPECT_TRUE(v.empty());
    v.erase(std::size_t(7)); // out of range: nothing
    EXPECT_TRUE(destroyed.empty());
}

TEST_F(VectorTest, ClearAndDestructionReleaseEveryElement) {
    {
        Vector<Probe*> v{a, b};
        v.pushBack(a); // twice: two references
        EXPECT_EQ(a->getReferenceCount(), 3u);
        // With the flag set both entries of a go, and its count falls from 3 to the test's own 1.
        // The entry of b remains.
        v.eraseObject(a, true);
        EXPECT_EQ(a->getReferenceCount(), 1u);
        v.pushBack(c);
        v.clear();
        EXPECT_EQ(b->getReferenceCount(), 1u);
        EXPECT_EQ(c->getReferenceCount(), 1u);
        // Left in place for the vector's destructor to release, which the check after the block
        // confirms.
        v.pushBack(b);
    }
    EXPECT_EQ(b->getReferenceCount(), 1u);
}

TEST_F(VectorTest, CopyRetainsMoveTransfers) {
    Vector<Probe*> v{a, b};
    Vector<Probe*> copy(v);
    // One reference each for the test, v and copy. The move below passes on the copy's share
    // without touching the count.
    EXPECT_EQ(a->getReferenceCount(), 3u);
    EXPECT_TRUE(copy.equals(v));
    Vector<Probe*> moved(std::move(copy));
    EXPECT_EQ(a->getReferenceCount(), 3u);
    EXPECT_TRUE(copy.empty()); // NOLINT: a moved-from vector is empty

    // Assignment over an overlapping set keeps the shared element alive.
    Vector<Probe*> other{b, c};
    // The old contents b and c are replaced by a and b: c loses a reference, while b loses one and
    // gains one.
    other = v;
    EXPECT_EQ(c->getReferenceCount(), 1u);
    EXPECT_EQ(b->getReferenceCount(), 4u); // v, moved, other, own
    // Assigning a vector to itself must not release elements before they are taken over again.
    other = other;
    EXPECT_EQ(b->getReferenceCount(), 4u);
    other = std::move(moved);
    // The references of moved pass to other, whose former ones are released, so each count drops
    // from 4 to 3.
    EXPECT_EQ(a->getReferenceCount(), 3u);
    EXPECT_EQ(b->getReferenceCount(), 3u);
}

// The order goes from a b c to c b a, then b c a by the index swap, a c b by the reversal and b c
// b by the replacement. That leaves a with the test's reference alone and b with 3.
TEST_F(VectorTest, LookupAndRearranging) {
    Vector<Probe*> v{a, b, c};
    EXPECT_EQ(v.getIndex(c), 2);
    EXPECT_TRUE(v.contains(b));
    v.swap(a, c);
    EXPECT_EQ(v.at(0), c);
    EXPECT_EQ(v.at(2), a);
    v.swap(std::size_t(0), std::size_t(1));
    EXPECT_EQ(v.at(0), b);
    v.reverse();
    EXPECT_EQ(v.at(0), a);
    EXPECT_EQ(v.at(2), b);
    v.replace(0, b);
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_EQ(b->getReferenceCount(), 3u);
    EXPECT_FALSE(v.contains(a));
    EXPECT_EQ(v.getIndex(a), -1);
    v.reserve(20);
    EXPECT_GE(v.capacity(), 20u);
    int count = 0;
    for (Probe* p : v) count += p == b;
    EXPECT_EQ(count, 2);
}

TEST_F(VectorTest, RangeEraseAndEnds) {
    Vector<Probe*> v{a, b, c};
    v.insert(99, a); // past the end: appended
    EXPECT_EQ(v.back(), a);
    // The end of the range is not erased itself: from a b c a this takes indices 1 and 2 and
    // leaves a a.
    auto next = v.erase(v.begin() + 1, v.begin() + 3); // b and c
    EXPECT_EQ(*next, a);
    EXPECT_EQ(b->getReferenceCount(), 1u);
    EXPECT_EQ(c->getReferenceCount(), 1u);
    EXPECT_EQ(a->getReferenceCount(), 3u);
    v.popBack();
    v.popBack();
    v.popBack(); // empty: nothing
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_EQ(v.front(), nullptr);
    EXPECT_EQ(v.back(), nullptr);
    v.pushBack(b);
    // Source and target are the same vector, so the number of elements to add has to be settled
    // before it grows. One b becomes two, and with the test's reference the count is 3.
    v.pushBack(v); // appending itself doubles it
    EXPECT_EQ(v.size(), 2u);
    EXPECT_EQ(b->getReferenceCount(), 3u);
}

TEST_F(VectorTest, ReleasedElementSeesTheVectorWithoutItself) {
    Vector<Probe*> v{b};
    Probe* d = make("d");
    // Starts as true, so it turns false only if the callback ran and no longer found d.
    bool stillInside = true;
    d->_onDestroy = [&] { stillInside = v.contains(d); };
    v.pushBack(d);
    d->release();
    // The vector must be emptied before the references are dropped; b outlives this through the
    // test's reference.
    v.clear();
    EXPECT_EQ(destroyed, std::vector<std::string>{"d"});
    EXPECT_FALSE(stillInside);
}

TEST_F(RefTest, RefPtrRetainsOnSetAndReleasesOnResetAndDestruction) {
    Probe* a = make("a");
    Probe* b = make("b");
    {
        RefPtr<Probe> owner(a);
        EXPECT_EQ(a->getReferenceCount(), 2u);
        owner = b; // the new one is retained, the old one released
        EXPECT_EQ(a->getReferenceCount(), 1u);
        EXPECT_EQ(b->getReferenceCount(), 2u);
        owner = b; // setting the object held changes nothing
        EXPECT_EQ(b->getReferenceCount(), 2u);
        owner.reset();
        EXPECT_EQ(b->getReferenceCount(), 1u);
        EXPECT_FALSE(owner);
        // Gives the destructor at the end of the block something to release.
        owner = a;
    }
    EXPECT_EQ(a->getReferenceCount(), 1u) << "released when the owner went";
    a->release();
    b->release();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"a", "b"}));
}

TEST_F(RefTest, RefPtrCopiesRetainMovesTransferAndAdoptTakesTheCreationReference) {
    // The owner takes over the creation reference, so this test must not release the object
    // itself. The pointer a is good only as long as one of the owners holds it.
    RefPtr<Probe> adopted = RefPtr<Probe>::adopt(make("a"));
    Probe* a = adopted.get();
    EXPECT_EQ(a->getReferenceCount(), 1u) << "adopting does not retain";
    RefPtr<Probe> copy = adopted;
    EXPECT_EQ(a->getReferenceCount(), 2u);
    RefPtr<Probe> moved = std::move(copy);
    EXPECT_EQ(a->getReferenceCount(), 2u) << "a move leaves the count alone";
    EXPECT_EQ(copy.get(), nullptr);
    // Assigning null drops one of the two remaining references, and the reset after it the last.
    moved = nullptr;
    adopted.reset();
    EXPECT_EQ(destroyed, std::vector<std::string>{"a"});
}

TEST_F(RefTest, RefPtrReleasesTheOldObjectAfterHoldingTheNew) {
    // The old object's destructor may look at the owner: it already sees the new one.
    RefPtr<Probe> owner = RefPtr<Probe>::adopt(make("old"));
    Probe* next = make("new");
    Probe* seen = nullptr;
    owner->_onDestroy = [&] { seen = owner.get(); };
    owner = next;
    // The new object has to be stored before the old one is released. In the other order the
    // destructor would see the owner still pointing at the object being destroyed.
    EXPECT_EQ(seen, next);
    EXPECT_EQ(destroyed, std::vector<std::string>{"old"});
    next->release();
}

TEST_F(PoolTest, AutoreleasedOrNullHandsOutOnSuccessAndDeletesOnFailure) {
    Probe* kept = autoreleasedOrNull(make("kept"), true);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(pool.contains(kept));
    // On failure the object is deleted at once, without waiting for the pool, and the caller gets
    // null.
    EXPECT_EQ(autoreleasedOrNull(make("refused"), false), nullptr);
    EXPECT_EQ(destroyed, std::vector<std::string>{"refused"});
    // A null input stays null even when success is reported. The type has to be spelled out
    // because nullptr does not reveal it.
    EXPECT_EQ(autoreleasedOrNull<Probe>(nullptr, true), nullptr);
    pool.clear();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"refused", "kept"}));
}

} // namespace
} // namespace gx
