// Lookups by name: a name finds its target, or the miss is told (error output, log, count) and handed
// to the miss handler, which in tests fails the test.
#include <QBuffer>
#include <QTimer>
#include <gtest/gtest.h>

#include "LookupMisses.h"
#include "NamedLookup.h"
#include "TypInfo.h"

namespace {

// A small owner with named children of several classes.
class lookupOwner : public QObject
{
public:
    // Builds owner, with children "inner" and the buffer "twin"; "inner" holds tmGo and the timer
    // "twin". The finds therefore have to go below the direct children. Parents delete their
    // children, so the raw pointers need no cleanup and are valid as long as the owner lives.
    lookupOwner()
    {
        setObjectName(QStringLiteral("owner"));
        auto *inner = new QObject(this);
        inner->setObjectName(QStringLiteral("inner"));
        go = new QTimer(inner);
        go->setObjectName(QStringLiteral("tmGo"));
        buffer = new QBuffer(this);
        buffer->setObjectName(QStringLiteral("twin"));
        twinTimer = new QTimer(inner);
        twinTimer->setObjectName(QStringLiteral("twin"));
    }

    QTimer *go = nullptr;
    QBuffer *buffer = nullptr;
    QTimer *twinTimer = nullptr;
};

} // namespace

TEST(NamedLookup, FindsByNameAndClassAtAnyDepth)
{
    lookupOwner owner;
    // From here until the end of the test misses go to the recorder. Without it a miss would reach
    // the handler that fails the test.
    TLookupMissRecorder misses;
    EXPECT_EQ(FindNamed<QTimer>(&owner, QStringLiteral("tmGo")), owner.go);
    EXPECT_EQ(FindNamed<QObject>(&owner, QStringLiteral("tmGo")), owner.go);
    // Two objects of one name: the one of the class asked for, wherever it sits.
    EXPECT_EQ(FindNamed<QTimer>(&owner, QStringLiteral("twin")), owner.twinTimer);
    EXPECT_EQ(FindNamed<QBuffer>(&owner, QStringLiteral("twin")), owner.buffer);
    EXPECT_EQ(FindNamed<QIODevice>(&owner, QStringLiteral("twin")), owner.buffer);
    EXPECT_TRUE(misses.Misses.isEmpty()) << qPrintable(misses.Texts());
}

TEST(NamedLookup, AMissIsCountedAndToldWithWhatWasLookedForAndWhere)
{
    lookupOwner owner;
    TLookupMissRecorder misses;
    // The count runs on through the whole process, so the test compares with the value before its
    // own misses.
    const int before = LookupMissCount();
    EXPECT_EQ(FindNamed<QTimer>(&owner, QStringLiteral("tmMissing")), nullptr);
    // A name that exists in another class is still a miss, and the report names the class that was
    // found.
    EXPECT_EQ(FindNamed<QBuffer>(&owner, QStringLiteral("tmGo")), nullptr); // a QTimer has that name
    EXPECT_EQ(FindNamed<QTimer>(nullptr, QStringLiteral("tmGo")), nullptr);
    EXPECT_EQ(LookupMissCount(), before + 3);
    ASSERT_EQ(misses.Misses.size(), 3);
    // The owner is told as a QObject because lookupOwner has no Q_OBJECT macro and so no class
    // name of its own in the meta-object.
    EXPECT_EQ(misses.Misses[0].Text(), QStringLiteral("QTimer \"tmMissing\" not found in owner (QObject)"));
    EXPECT_EQ(misses.Misses[1].Kind, QStringLiteral("QBuffer (there is a QTimer of that name)"));
    EXPECT_EQ(misses.Misses[2].Where, QStringLiteral("nothing"));
}

TEST(NamedLookup, MethodsAreFoundByNameAndNumberOfParameters)
{
    QTimer timer;
    TLookupMissRecorder misses;
    // QTimer has the slots start(int) and start(); the parameter count 1 picks the first.
    const QMetaMethod start = FindNamedMethod(&timer, "start", 1);
    ASSERT_TRUE(start.isValid());
    // A direct connection runs the slot within this call, so the timer's state can be checked at
    // once without an event loop. The minute's interval keeps it from firing during the test.
    EXPECT_TRUE(start.invoke(&timer, Qt::DirectConnection, Q_ARG(int, 60000)));
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 60000);
    EXPECT_TRUE(FindNamedMethod(&timer, "stop", 0).isValid());
    EXPECT_TRUE(misses.Misses.isEmpty());
    EXPECT_FALSE(FindNamedMethod(&timer, "stop", 1).isValid());
    EXPECT_FALSE(FindNamedMethod(&timer, "stopp", 0).isValid());
    ASSERT_EQ(misses.Misses.size(), 2);
    EXPECT_EQ(misses.Misses[0].Kind, QStringLiteral("method with 1 parameters"));
}

TEST(NamedLookup, AttachedDataIsReadOrMissed)
{
    lookupOwner owner;
    TLookupMissRecorder misses;
    // "Tag" is not declared by the class, so Qt stores it as a dynamic property.
    owner.setProperty("Tag", 7);
    EXPECT_EQ(AttachedData(&owner, "Tag").toInt(), 7);
    EXPECT_EQ(AttachedData(&owner, "objectName").toString(), QStringLiteral("owner")); // declared
    EXPECT_TRUE(misses.Misses.isEmpty());
    EXPECT_FALSE(AttachedData(&owner, "Tga").isValid());
    ASSERT_EQ(misses.Misses.size(), 1);
    EXPECT_EQ(misses.Misses[0].Kind, QStringLiteral("attached data"));
}

TEST(NamedLookup, TheRecorderPutsBackTheHandlerItReplaced)
{
    int outer = 0;
    // The handler refers to the local variable outer, so it must be taken out again before the
    // test returns; the last line does that.
    const TLookupMissHandler previous = SetLookupMissHandler([&outer](const TLookupMiss &) { ++outer; });
    {
        TLookupMissRecorder inner;
        FindNamed<QObject>(nullptr, QStringLiteral("x"));
        EXPECT_EQ(inner.Misses.size(), 1);
    }
    FindNamed<QObject>(nullptr, QStringLiteral("x"));
    // One and not two: the first miss went to the inner recorder alone, the second to the handler
    // it put back.
    EXPECT_EQ(outer, 1);
    SetLookupMissHandler(previous);
}

TEST(NamedLookup, SetPropValueReportsANameTheClassDoesNotDeclareAsAMiss)
{
    QTimer timer;
    TLookupMissRecorder misses;
    EXPECT_TRUE(SetPropValue(&timer, "interval", 40));
    EXPECT_FALSE(SetPropValue(&timer, "intervall", 40));
    // QObject::setProperty would have created a dynamic property under the misspelt name;
    // SetPropValue must not.
    EXPECT_TRUE(timer.dynamicPropertyNames().isEmpty());
    ASSERT_EQ(misses.Misses.size(), 1);
    EXPECT_EQ(misses.Misses[0].Kind, QStringLiteral("declared property"));
}

