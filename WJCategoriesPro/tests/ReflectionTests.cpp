/*
 * Checks reading and copying of Qt properties through an object's meta-object, from listing names
 * and types to shallow and deep copies. The three fixture classes form an inheritance chain, so
 * own, inherited and missing properties can be told apart. Expectations on copies read the public
 * members directly, which keeps the result independent of the property system under test. The moc
 * output is included at the end because the Q_OBJECT classes are defined in a source file.
 */
#include "Foundation/NSObject/NSObject+WJReflection.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QRect>

using namespace Qt::StringLiterals;

namespace {

// Holds one property for each case the copy and type functions must separate: plain values, an
// object pointer that may form a cycle, a constant without a setter, and a raw pointer.
class Node : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int number MEMBER m_number)
    Q_PROPERTY(QString name MEMBER m_name)
    Q_PROPERTY(QRect area MEMBER m_area)
    Q_PROPERTY(Node *next MEMBER m_next)
    Q_PROPERTY(int fixed READ fixed CONSTANT)
    Q_PROPERTY(void *raw MEMBER m_raw)

public:
    // Q_INVOKABLE registers the constructor with the meta-object, so an instance can be created
    // from the meta-object alone.
    Q_INVOKABLE explicit Node(QObject *parent = nullptr) : QObject(parent) {}
    int fixed() const { return m_fixed; }

    int m_number = 0;
    QString m_name;
    QRect m_area;
    Node *m_next = nullptr;
    int m_fixed = 0;
    void *m_raw = nullptr;
};

class SubNode : public Node
{
    Q_OBJECT
    Q_PROPERTY(double weight MEMBER m_weight)

public:
    Q_INVOKABLE explicit SubNode(QObject *parent = nullptr) : Node(parent) {}
    double m_weight = 0;
};

class Bare : public Node
{
    Q_OBJECT

public:
    using Node::Node;
};

TEST(Reflection, NamesAndTypes)
{
    SubNode sub;
    EXPECT_EQ(WJ::wj_getPropertyNames(&sub), QStringList{u"weight"_s}) << "only the class's own properties";
    Node node;
    EXPECT_EQ(WJ::wj_getPropertyNames(&node),
              (QStringList{u"number"_s, u"name"_s, u"area"_s, u"next"_s, u"fixed"_s, u"raw"_s}));

    const auto types = WJ::wj_getPropertyClassesByName(&sub);
    EXPECT_EQ(types.value(u"number"_s), QMetaType::fromType<int>());
    EXPECT_EQ(types.value(u"name"_s), QMetaType::fromType<QString>());
    EXPECT_EQ(types.value(u"area"_s), QMetaType::fromType<QRect>());
    EXPECT_EQ(types.value(u"next"_s), QMetaType::fromType<Node *>());
    EXPECT_EQ(types.value(u"weight"_s), QMetaType::fromType<double>()) << "superclasses walked too";
    EXPECT_FALSE(types.contains(u"raw"_s)) << "a raw pointer has no value form";
    EXPECT_FALSE(types.contains(u"objectName"_s)) << "QObject itself is not walked";

    Bare bare;
    EXPECT_TRUE(WJ::wj_getPropertyNames(&bare).isEmpty());
    // The five are number, name, area, next and fixed, inherited from Node; raw is left out.
    EXPECT_EQ(WJ::wj_getPropertyClassesByName(&bare).size(), 5) << "a class without its own properties";
    EXPECT_TRUE(WJ::wj_isNSObjectClass(&Node::staticMetaObject));
    EXPECT_FALSE(WJ::wj_isNSObjectClass(nullptr));
}

TEST(Reflection, ShallowCopy)
{
    Node source, target;
    source.m_number = 7;
    source.m_name = u"a"_s;
    source.m_area = QRect(1, 2, 3, 4);
    // Nonzero, so a copied value would show up against the target's 0.
    source.m_fixed = 9;
    Node other;
    source.m_next = &other;
    EXPECT_TRUE(WJ::wj_easyShallowCopy(&target, &source));
    EXPECT_EQ(target.m_number, 7);
    EXPECT_EQ(target.m_name, u"a"_s);
    EXPECT_EQ(target.m_area, QRect(1, 2, 3, 4));
    EXPECT_EQ(target.m_next, &other) << "shallow: the same object";
    EXPECT_EQ(target.m_fixed, 0) << "a read-only property is never set";

    SubNode sub;
    Node plain;
    EXPECT_FALSE(WJ::wj_easyShallowCopy(&target, &target));
    EXPECT_FALSE(WJ::wj_easyShallowCopy(&plain, &sub)) << "a subclass is not the same class";
    EXPECT_FALSE(WJ::wj_easyShallowCopy(&sub, &plain)) << "nor is a superclass";
    EXPECT_EQ(plain.m_number, 0);
}

TEST(Reflection, DeepCopyCopiesObjectsAndEndsCycles)
{
    Node first, second;
    first.m_name = u"first"_s;
    second.m_name = u"second"_s;
    first.m_next = &second;
    second.m_next = &first; // a cycle

    Node copy;
    EXPECT_TRUE(WJ::wj_easyDeepCopy(&copy, &first));
    // Stops the test here on null, since the lines below dereference the pointer.
    ASSERT_TRUE(copy.m_next);
    EXPECT_NE(copy.m_next, &second) << "deep: a new object";
    EXPECT_EQ(copy.m_next->m_name, u"second"_s);
    EXPECT_EQ(copy.m_next->m_next, &copy) << "the cycle closes on the copy";
    // Being a child of copy, the new object is deleted with it, so the test deletes nothing
    // itself.
    EXPECT_EQ(copy.m_next->parent(), &copy) << "the receiver owns what it made";
}

} // namespace

#include "ReflectionTests.moc"
