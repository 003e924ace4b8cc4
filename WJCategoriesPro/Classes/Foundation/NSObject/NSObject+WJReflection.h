// Reading an object's declared properties through Qt's meta-object system, and copying them.
#pragma once

#include <QMap>
#include <QMetaObject>
#include <QMetaType>
#include <QObject>
#include <QStringList>

namespace WJ {

// The thread that owns the objects. The classes walked are the object's class and its
// superclasses up to, not including, QObject; each adds the properties it declares itself.

/// The names of the properties declared by the object's own class, in declaration order.
QStringList wj_getPropertyNames(const QObject *object);

/// Property name → the type its values take when read: the property's own type, with C strings
/// read as QString; properties of types without a value form (raw pointers other than QObject
/// pointers, unregistered types) are left out. Built once per class and kept for the process.
QMap<QString, QMetaType> wj_getPropertyClassesByName(const QObject *object);

/// Copies the source's writable properties into the receiver. False (and nothing copied) when
/// the source is the receiver itself or not of exactly the receiver's class.
bool wj_easyShallowCopy(QObject *receiver, const QObject *source);

/// As the shallow copy, but each QObject value is copied too: a new instance of its class (made
/// through its Q_INVOKABLE default constructor and owned by the receiver) deep-copied in turn.
/// An object met twice is copied once, so cycles end; a value whose class cannot be made is
/// shared as it is.
bool wj_easyDeepCopy(QObject *receiver, const QObject *source);

/// True when the class derives from QObject; false for nullptr.
bool wj_isNSObjectClass(const QMetaObject *metaObject);

} // namespace WJ
