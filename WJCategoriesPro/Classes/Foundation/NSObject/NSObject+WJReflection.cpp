/*
 * Walks a QObject's declared properties through its meta-object, to list them or to copy them
 * between two objects of one class. Both copy calls check their arguments and then share copyInto.
 * A deep copy also hands down a map from source objects to their copies, and copyInto and
 * deepCopyValue call each other through it until no uncopied object value is left. The type table
 * is cached per class behind a lock.
 */
#include "Foundation/NSObject/NSObject+WJReflection.h"

#include <QHash>
#include <QMetaProperty>

#include <mutex>
#include <optional>

namespace WJ {

namespace {

// Each class from the object's own up to, not including, QObject.
QList<const QMetaObject *> classesOf(const QMetaObject *metaObject)
{
    QList<const QMetaObject *> classes;
    for (const QMetaObject *m = metaObject; m && m != &QObject::staticMetaObject; m = m->superClass())
        classes.append(m);
    return classes;
}

template<class Fn> void forEachDeclaredProperty(const QMetaObject *metaObject, Fn &&fn)
{
    for (const QMetaObject *m : classesOf(metaObject)) {
        // The count includes inherited properties, so starting at the offset visits each one once:
        // above a base with 1 property, a class declaring 2 has offset 1 and count 3, and visits 1
        // and 2.
        for (int i = m->propertyOffset(); i < m->propertyCount(); ++i)
            fn(m->property(i));
    }
}

std::optional<QMetaType> valueType(const QMetaProperty &property)
{
    const QMetaType type = property.metaType();
    if (!type.isValid())
        return std::nullopt;
    if (type == QMetaType::fromType<const char *>() || type == QMetaType::fromType<char *>())
        return QMetaType::fromType<QString>();
    // Must precede the next test: a QObject pointer carries the plain pointer flag too and would
    // be left out there.
    if (type.flags() & QMetaType::PointerToQObject)
        return type;
    if (type.flags() & QMetaType::IsPointer || type.id() == QMetaType::VoidStar)
        return std::nullopt;
    return type;
}

using Copies = QHash<const QObject *, QObject *>;

QVariant deepCopyValue(const QVariant &value, QObject *owner, Copies &copies);

void copyInto(QObject *receiver, const QObject *source, Copies *copies)
{
    forEachDeclaredProperty(source->metaObject(), [&](const QMetaProperty &property) {
        if (!property.isWritable())
            return;
        const QVariant value = property.read(source);
        property.write(receiver, copies ? deepCopyValue(value, receiver, *copies) : value);
    });
}

QVariant deepCopyValue(const QVariant &value, QObject *owner, Copies &copies)
{
    if (!(value.metaType().flags() & QMetaType::PointerToQObject))
        return value; // value types copy themselves
    QObject *object = value.value<QObject *>();
    if (!object)
        return value;
    if (const auto known = copies.constFind(object); known != copies.constEnd()) {
        QObject *copy = *known;
        // The variant keeps the property's own pointer type rather than QObject *, and copies the
        // pointer found at the address it is given.
        return QVariant(value.metaType(), &copy);
    }
    QObject *copy = object->metaObject()->newInstance();
    if (!copy)
        return value;
    // The parent is the copy holding the value, so nested copies form a tree below the receiver.
    copy->setParent(owner);
    // Recorded before its properties are copied: if the object refers back to itself, directly or
    // through others, the lookup above finds this copy instead of recursing forever.
    copies.insert(object, copy);
    copyInto(copy, object, &copies);
    return QVariant(value.metaType(), &copy);
}

} // namespace

QStringList wj_getPropertyNames(const QObject *object)
{
    QStringList names;
    const QMetaObject *m = object->metaObject();
    for (int i = m->propertyOffset(); i < m->propertyCount(); ++i)
        names.append(QString::fromLatin1(m->property(i).name()));
    return names;
}

QMap<QString, QMetaType> wj_getPropertyClassesByName(const QObject *object)
{
    static std::mutex lock;
    static QHash<const QMetaObject *, QMap<QString, QMetaType>> cache;
    const QMetaObject *metaObject = object->metaObject();
    // Held from lookup to insert, so two threads cannot build the same class's entry at once.
    std::lock_guard guard(lock);
    if (const auto it = cache.constFind(metaObject); it != cache.constEnd())
        return *it;
    QMap<QString, QMetaType> classes;
    forEachDeclaredProperty(metaObject, [&](const QMetaProperty &property) {
        if (!property.isReadable())
            return;
        if (const auto type = valueType(property))
            classes.insert(QString::fromLatin1(property.name()), *type);
    });
    cache.insert(metaObject, classes);
    return classes;
}

bool wj_easyShallowCopy(QObject *receiver, const QObject *source)
{
    // Property handles taken from the source's class are used to write to the receiver, hence the
    // demand for the same meta-object.
    if (!receiver || !source || receiver == source || receiver->metaObject() != source->metaObject())
        return false;
    copyInto(receiver, source, nullptr);
    return true;
}

bool wj_easyDeepCopy(QObject *receiver, const QObject *source)
{
    if (!receiver || !source || receiver == source || receiver->metaObject() != source->metaObject())
        return false;
    // Seeded with the outer pair, so a reference back to the source becomes one to the receiver.
    Copies copies{{source, receiver}};
    copyInto(receiver, source, &copies);
    return true;
}

bool wj_isNSObjectClass(const QMetaObject *metaObject)
{
    for (const QMetaObject *m = metaObject; m; m = m->superClass()) {
        if (m == &QObject::staticMetaObject)
            return true;
    }
    return false;
}

} // namespace WJ
