// The class registry of component streaming: class names to factories. A
// stored template names the classes it holds, and loading creates them here;
// units register their own classes at start-up and withdraw them at shutdown.
// The platform's own classes are registered from the start.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class TppComponent;

using TppComponentFactory = std::function<TppComponent*()>;

// Registers a class with an invokable constructor taking the owner
// (Q_INVOKABLE explicit T(QObject* owner = nullptr)); replaces an entry of
// the same name. EComponentError when the class is no TppComponent or
// cannot be created.
void RegisterClass(const QMetaObject& cls);
void RegisterClass(const QMetaObject& cls, TppComponentFactory factory);
template <class T> void RegisterClass() { RegisterClass(T::staticMetaObject); }
void UnregisterClass(const QMetaObject& cls);
template <class T> void UnregisterClass() { UnregisterClass(T::staticMetaObject); }

// The class registered under that name (exact), or nullptr.
const QMetaObject* FindRegisteredClass(const QString& className);
QStringList RegisteredClassNames();
// A new object of the named class, or nullptr when none is registered.
TppComponent* CreateRegisteredObject(const QString& className);

// A unit's registrations run once however often its start-up is entered,
// and are withdrawn when its shutdown balances every start-up.
class TppRegistrationGuard {
public:
    explicit TppRegistrationGuard(std::function<void()> registerAll, std::function<void()> unregisterAll);
    void Initialize();
    void Finalize();
    int Count() const { return m_count; }

private:
    std::function<void()> m_register;
    std::function<void()> m_unregister;
    int m_count = 0;
};
