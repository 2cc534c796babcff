// The base of every object of a report layout: bands, printable elements,
// pipelines and their fields, data modules and data views. Each has a Name
// (its objectName), a Tag and a UserName, and holds its children in order;
// the children are what stored templates write as nested objects.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

class TppReport;

class TppComponent : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE setTag)
    Q_PROPERTY(QString UserName READ UserName WRITE setUserName)

public:
    Q_INVOKABLE explicit TppComponent(QObject* owner = nullptr);
    ~TppComponent() override;

    QString Name() const { return objectName(); }
    void setName(const QString& name) { setObjectName(name); }
    int Tag() const { return m_tag; }
    void setTag(int tag);
    QString UserName() const { return m_userName; }
    void setUserName(const QString& name);

    // Children in their stored order; owned.
    const QList<TppComponent*>& Children() const { return m_children; }
    // The children a stored template carries (all, unless a class keeps some
    // to itself, such as fields created from an open dataset).
    virtual QList<TppComponent*> StreamedChildren() const { return m_children; }
    // Whether this object may hold `child`; AddChild refuses others.
    virtual bool CanHold(const TppComponent* child) const;
    // Takes ownership; EReportError when CanHold refuses.
    void AddChild(TppComponent* child);
    void InsertChild(int index, TppComponent* child);
    // Gives up ownership without deleting.
    void RemoveChild(TppComponent* child);
    void MoveChild(TppComponent* child, int index);
    TppComponent* ParentComponent() const { return m_parentComponent; }

    // The report that holds this object, or nullptr.
    virtual TppReport* Report() const;
    // Searches this object and its descendants by Name (letter case ignored).
    TppComponent* FindComponent(const QString& name) const;

    template <class T> QList<T*> ChildrenOfType() const
    {
        QList<T*> out;
        for (TppComponent* c : m_children)
            if (T* t = qobject_cast<T*>(c))
                out.append(t);
        return out;
    }

protected:
    virtual void ChildAdded(TppComponent*) {}
    // Not ChildRemoved: that is the report's signal, which would hide it.
    virtual void ChildDetached(TppComponent*) {}
    // Tells the report the layout changed (designer, generated pages).
    virtual void PropertyChanged();

private:
    int m_tag = 0;
    QString m_userName;
    QList<TppComponent*> m_children;
    TppComponent* m_parentComponent = nullptr;
};
